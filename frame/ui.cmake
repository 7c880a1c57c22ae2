# The frame's windows (part of tessera_ui) and the tessera program.
target_sources(tessera_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/child_menus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_menus.h
  ${CMAKE_CURRENT_LIST_DIR}/main_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_form.h
  ${CMAKE_CURRENT_LIST_DIR}/window_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_registry.h
)
target_link_libraries(tessera_ui PUBLIC frame_core)

add_executable(tessera ${CMAKE_CURRENT_LIST_DIR}/tessera_main.cpp)
target_link_libraries(tessera PRIVATE tessera_ui)

tessera_add_test(frame_ui_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/main_form_test.cpp
  LIBS tessera_ui GUI)
