# The shipped tables must pass every content rule.
add_test(NAME content_tables_check COMMAND tr-check-content ${CMAKE_SOURCE_DIR}/content)
# And the checker must fail (exit 1, not crash or pass) when there is nothing to check.
add_test(NAME content_tables_check_fails_without_tables
         COMMAND sh -c "\"$0\" \"$1\"; test $? -eq 1" $<TARGET_FILE:tr-check-content> ${CMAKE_BINARY_DIR}/no-such-content)
