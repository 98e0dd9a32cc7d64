list(APPEND ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/HeaderTextureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PixelBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextureLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TexturePrefetcher.cpp
)
