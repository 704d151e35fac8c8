# What the window needs of Qt beside it on Windows: the DLLs, the plugins it
# loads (the Windows platform, the native style, the GIF reader of the window
# icon), the catalogues of Qt's own texts and a qt.conf that tells Qt to look
# for the plugins and catalogues below the program's own folder. The same
# layout is made in the build's program folder and in the installed one.
# Qt is linked as DLLs rather than statically so that a user can swap in
# another build of Qt, as Qt's licence (LGPL) asks of a program handed out.

set(quillmere_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
set(quillmere_qt_plugins
  platforms Qt6::QWindowsIntegrationPlugin
  styles Qt6::QWindowsVistaStylePlugin
  imageformats Qt6::QGifPlugin)
# The catalogues come from the build machine's Qt, as they are the same on
# every platform; all of them (4.6 MB), so that Qt's own texts follow the
# user's language on Windows as they do on Linux.
file(GLOB quillmere_qt_catalogues /usr/share/qt6/translations/qtbase_*.qm)
if(NOT quillmere_qt_catalogues)
  message(FATAL_ERROR "Qt's catalogues are missing from /usr/share/qt6/translations (qt6-translations-l10n)")
endif()

set(qt_conf ${CMAKE_CURRENT_BINARY_DIR}/qt.conf)
file(WRITE ${qt_conf} "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")

# Copies the runtime into the program folder of the build; the tests' offscreen
# platform comes along there but is not installed.
function(quillmere_copy_qt_runtime)
  set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set(commands)
  foreach(dll IN LISTS quillmere_qt_dlls)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${dll}> ${folder})
  endforeach()
  set(plugins ${quillmere_qt_plugins} platforms Qt6::QOffscreenIntegrationPlugin)
  while(plugins)
    list(POP_FRONT plugins kind plugin)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/plugins/${kind}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${folder}/plugins/${kind})
  endwhile()
  add_custom_target(qt_runtime
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${quillmere_qt_catalogues} ${folder}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_conf} ${folder}
    VERBATIM)
endfunction()

function(quillmere_install_qt_runtime destination)
  foreach(dll IN LISTS quillmere_qt_dlls)
    install(FILES $<TARGET_FILE:${dll}> DESTINATION ${destination})
  endforeach()
  set(plugins ${quillmere_qt_plugins})
  while(plugins)
    list(POP_FRONT plugins kind plugin)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${destination}/plugins/${kind})
  endwhile()
  install(FILES ${quillmere_qt_catalogues} DESTINATION ${destination}/translations)
  install(FILES ${qt_conf} DESTINATION ${destination})
endfunction()
