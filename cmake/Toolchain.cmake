# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra -ffp-contract=off)
# __FILE__ relative to the project root, so assertion sites name "src/..."
add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")

if(TREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's instrumented builds see Boost.Optional's storage inside Spirit
    # matches as uninitialised: false positives the normal build has not.
    add_compile_options(-Wno-maybe-uninitialized -Wno-uninitialized)
  endif()
endif()

if(TREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TREL_FUZZ needs clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
