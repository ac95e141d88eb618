# The committed clips must be what their recipes make (recordings without a recipe are skipped).
add_test(NAME audio_clips_match_recipes
         COMMAND tr-synth --check --content ${CMAKE_SOURCE_DIR}/content
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# What tr-synth does with good, changed, broken and recorded clips, in a scratch content folder.
add_test(NAME synth_tool_behaviour
         COMMAND ${CMAKE_COMMAND} -DSYNTH=$<TARGET_FILE:tr-synth> -DWORK=${CMAKE_BINARY_DIR}/synth-selftest
                 -P ${CMAKE_CURRENT_LIST_DIR}/selftest.cmake)
