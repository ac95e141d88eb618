# The committed scene and art files are what their scripts write, and the check fails on a hand edit.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME generated_files_match_their_scripts COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/generated/check.py ${CMAKE_SOURCE_DIR})
  add_test(NAME generated_check_fails_on_hand_edits COMMAND ${CMAKE_SOURCE_DIR}/tools/generated/planted.sh ${CMAKE_SOURCE_DIR})
endif()
