# The shipped tables must pass every content rule.
add_test(NAME content_tables_check COMMAND tr-check-content ${CMAKE_SOURCE_DIR}/content)
# And the checker must fail (exit 1, not crash or pass) when there is nothing to check.
add_test(NAME content_tables_check_fails_without_tables
         COMMAND sh -c "\"$0\" \"$1\"; test $? -eq 1" $<TARGET_FILE:tr-check-content> ${CMAKE_BINARY_DIR}/no-such-content)
# A number past a double or nesting past the reader's bound is a finding (exit 1), not an abort.
add_test(NAME content_tables_check_reports_unreadable_numbers
         COMMAND sh -c "d=\"$1/check-content-huge\"; mkdir -p \"$d\" && printf '{\"Level\": [{\"WaitTime\": 1e400}]}' > \"$d/progression.json\" && printf '{\"Customer\":%*s}' 100000 '' | tr ' ' '[' > \"$d/customers.json\" && \"$0\" \"$d\" > \"$d/out.txt\" 2>&1; rc=$?; cat \"$d/out.txt\"; test $rc -eq 1 && grep -q 'progression.json: not valid JSON: line 1, column 25' \"$d/out.txt\" && grep -q 'customers.json: not valid JSON: line 1, column 112' \"$d/out.txt\""
         $<TARGET_FILE:tr-check-content> ${CMAKE_BINARY_DIR})
