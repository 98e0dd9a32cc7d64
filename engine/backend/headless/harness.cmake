list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DirectoryWatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameDriver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessHarness.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionRecorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Trace.cpp
)
