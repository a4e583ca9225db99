# Reference renderings of the image, draw and face tests.
target_compile_definitions(quarn-unit PRIVATE QUARN_GOLDEN_DIR="${CMAKE_CURRENT_SOURCE_DIR}/golden")
