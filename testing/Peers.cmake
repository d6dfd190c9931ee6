# Real DICOM peers for network tests (storescp, dcmqrscp, Orthanc) and our own
# failing peer, started by the tests on free ports of 127.0.0.1.
find_package(DCMTK CONFIG REQUIRED)

add_executable(kavrin_failing_peer peers/FailingPeer.cpp)
target_include_directories(kavrin_failing_peer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/peers/include)
target_link_libraries(kavrin_failing_peer PRIVATE DCMTK::dcmnet DCMTK::dcmdata DCMTK::ofstd DCMTK::oflog)

add_library(kavrin_testing_peers STATIC peers/Peers.cpp)
target_include_directories(kavrin_testing_peers PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/peers/include)
target_link_libraries(kavrin_testing_peers PUBLIC kavrin_testing_dicom platform_core)
target_compile_definitions(kavrin_testing_peers PRIVATE KAVRIN_PEERS_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(kavrin_testing_peers kavrin_failing_peer)
