# What the window needs of Qt beside it on Windows: the DLLs, the plugins it
# loads (the Windows platform, the native style, the GIF reader of the window
# icon), Qt's Japanese catalogue and a qt.conf that tells Qt to look for the
# plugins and catalogues below the program's own folder. The same layout is
# made in the build's program folder and in the installed one.
# Qt is linked as DLLs rather than statically so that a user can swap in
# another build of Qt, as Qt's licence (LGPL) asks of a program handed out.

set(quillmere_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
set(quillmere_qt_plugins
  platforms Qt6::QWindowsIntegrationPlugin
  styles Qt6::QWindowsVistaStylePlugin
  imageformats Qt6::QGifPlugin)
# The catalogue comes from the build machine's Qt: catalogues are the same on
# every platform.
find_file(QUILLMERE_QTBASE_JA qtbase_ja.qm
  PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)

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
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLMERE_QTBASE_JA} ${folder}/translations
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
  install(FILES ${QUILLMERE_QTBASE_JA} DESTINATION ${destination}/translations)
  install(FILES ${qt_conf} DESTINATION ${destination})
endfunction()
