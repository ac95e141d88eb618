# What `cmake --install` puts under the prefix: the Debian layout for a game, which the
# program's content lookup also finds when the whole tree is moved elsewhere.
#   PREFIX/games/teller-rush              the program
#   PREFIX/share/games/teller-rush/       its content
#   PREFIX/share/applications, icons, metainfo, man/man6, doc/teller-rush
set(TR_APP_ID org.tellerrush.TellerRush)
set(TR_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(TR_STAGED ${CMAKE_BINARY_DIR}/packaging)
set(TR_PROJECT_VERSION ${PROJECT_VERSION})
set(TR_ICON_SIZES 16 22 24 32 48 64 128 192 256 512)

configure_file(${TR_PACKAGING}/${TR_APP_ID}.metainfo.xml ${TR_STAGED}/${TR_APP_ID}.metainfo.xml @ONLY)
configure_file(${TR_PACKAGING}/teller-rush.6 ${TR_STAGED}/teller-rush.6 @ONLY)

# The icon theme's sizes, rasterised from the one SVG by the game's own rasteriser; the
# manual page compressed as man expects it (no name or time in the header, so the bytes repeat).
add_custom_command(OUTPUT ${TR_STAGED}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:tr-icons> ${TR_PACKAGING}/teller-rush.svg ${TR_STAGED}/icons ${TR_ICON_SIZES}
  COMMAND ${CMAKE_COMMAND} -E touch ${TR_STAGED}/icons.stamp
  DEPENDS tr-icons ${TR_PACKAGING}/teller-rush.svg VERBATIM)
add_custom_command(OUTPUT ${TR_STAGED}/teller-rush.6.gz
  COMMAND gzip -9nkf ${TR_STAGED}/teller-rush.6
  DEPENDS ${TR_STAGED}/teller-rush.6 VERBATIM)
add_custom_target(tr_install_files ALL DEPENDS ${TR_STAGED}/icons.stamp ${TR_STAGED}/teller-rush.6.gz)

install(TARGETS teller-rush RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/games/teller-rush
        PATTERN "*.md" EXCLUDE
        PATTERN "ui_kit_*.png" EXCLUDE)
install(FILES ${TR_PACKAGING}/${TR_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${TR_STAGED}/${TR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${TR_PACKAGING}/teller-rush.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS TR_ICON_SIZES)
  install(FILES ${TR_STAGED}/icons/${size}x${size}/apps/teller-rush.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TR_STAGED}/teller-rush.6.gz DESTINATION share/man/man6)
install(FILES ${TR_PACKAGING}/copyright DESTINATION share/doc/teller-rush)
