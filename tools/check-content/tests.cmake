# The shipped tables must pass every content rule.
add_test(NAME content_tables_check COMMAND tr-check-content ${CMAKE_SOURCE_DIR}/content)
