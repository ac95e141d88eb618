# The browser build packs its content through tools/web/content: played headless, the
# packed copy gives the same screens, trees and pictures as the shipped one.
add_test(NAME web_content_pack_plays_as_shipped
         COMMAND ${CMAKE_SOURCE_DIR}/tools/web/content_test.sh $<TARGET_FILE:teller-rush> ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(web_content_pack_plays_as_shipped PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
