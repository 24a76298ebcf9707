# milvor2_add_plugin(<name> SOURCES <files> [LIBS <libs>] [OUTPUT_DIRECTORY <dir>])
#
# Builds a plugin deliverable: a module library in ${MILVOR2_PLUGIN_DIR},
# where the program loads it from, or in OUTPUT_DIRECTORY (test plugins must
# stay out of the program's folder). LIBS are the shared component libraries
# the plugin compiles in.
#
# Every plugin links its own hidden copy of the module base
# (shared/modulebase.*, compiled once as a static library): no library to
# ship beside the program, and plugins built against different versions of
# the base never clash.
#
# Symbols stay hidden, those of the linked static libraries included, so
# that classes of the same name in two plugins never clash. Unresolved
# symbols fail the link: the program would pass over such a plugin silently.
add_library(milvor2modulebase STATIC
  ${PROJECT_SOURCE_DIR}/shared/modulebase.cpp ${PROJECT_SOURCE_DIR}/shared/modulebase.h)
target_include_directories(milvor2modulebase PUBLIC ${PROJECT_SOURCE_DIR}/shared)
target_link_libraries(milvor2modulebase PUBLIC Qt5::Core Qt5::Gui Qt5::Widgets)
set_target_properties(milvor2modulebase PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
if(MILVOR2_SANITIZE)
  target_compile_options(milvor2modulebase PRIVATE -fno-sanitize=vptr)
endif()

function(milvor2_add_plugin name)
  cmake_parse_arguments(P "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  if(NOT P_OUTPUT_DIRECTORY)
    set(P_OUTPUT_DIRECTORY ${MILVOR2_PLUGIN_DIR})
    # The program's own plugins: the target milvor2_plugins builds them all.
    set_property(GLOBAL APPEND PROPERTY MILVOR2_PROGRAM_PLUGINS ${name})
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/shared)
  target_link_libraries(${name} PRIVATE milvor2modulebase Qt5::Core Qt5::Gui Qt5::Widgets ${P_LIBS})
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # The vptr check refers to the type information of every class it sees
  # called through a pointer, among them the program's connection classes,
  # which a plugin reaches only through their virtual tables and never
  # links. The rest of both sanitizers stays on in plugins; the program
  # checks its own calls.
  if(MILVOR2_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=vptr)
  endif()
endfunction()
