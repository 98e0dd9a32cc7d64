list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/Label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderTexture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteBatchNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpriteFrameCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
)
