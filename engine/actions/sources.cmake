list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ActionInterval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Animate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompositeActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EaseActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FadeActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstantActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RotateActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScaleActions.cpp
)
