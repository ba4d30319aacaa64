# The decimal separator from the user's locale, target orvessa_locale: Qt
# Core only, so that a program without windows reads it the same way the
# windows do. Included by ui/ and cli/; whichever comes first defines it.
include_guard(GLOBAL)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
add_library(orvessa_locale STATIC ${CMAKE_CURRENT_LIST_DIR}/decimal_separator.cpp)
target_link_libraries(orvessa_locale PUBLIC orvessa_core Qt6::Core)
