# The tree's includes run one way, and the check fails on each kind of bad include.
add_test(NAME layers_run_one_way COMMAND tr-layers ${CMAKE_SOURCE_DIR})
add_test(NAME layers_check_fails_on_planted_includes
         COMMAND ${CMAKE_SOURCE_DIR}/tools/layers/planted.sh $<TARGET_FILE:tr-layers> ${CMAKE_SOURCE_DIR})
