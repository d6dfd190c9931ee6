/*
 * Checks the built shared library through dlopen and dlsym: each family of exported names
 * resolves, toolkit and internal names do not, the version is carried in both the file name and
 * the version resource, and the library unloads fully even after calls that leave state behind.
 * LibraryHandle opens the library with RTLD_NOW | RTLD_LOCAL and closes it when it leaves scope.
 * Unload tests call Close explicitly and then probe with RTLD_NOLOAD, which yields a handle only
 * while the library is still mapped. Most tests run two rounds, so a second load after a full
 * unload is exercised too.
 */
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <ctlkit/CDAbout.h>
#include <gtest/gtest.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>

#include "TestNames.h"

namespace {

// Every test opens this exact path, and the RTLD_NOLOAD probes use it as well so that they look
// for the same mapping.
const std::string kLibrary = std::string(KAVRIN_BIN_DIR) + "/libdicomcore.so";

// One parameter of ExportFamilyTest: a label used as the case name, and the exports that must all
// resolve.
struct Family {
  const char* name;
  std::vector<const char*> exports;
};

// Lets gtest show a Family by its name in test names and failure messages instead of dumping its
// bytes.
void PrintTo(const Family& c, std::ostream* os) { *os << c.name; }

// The names the viewer and the suite's other callers bind, by family.
const Family kFamilies[] = {
    {"Frame", {"TestDLL", "SetDebugFlag", "SetDebugLevel", "SetDebugFileName"}},
    {"DisplayTables",
     {"CalcSteps", "CalcStepsLut", "reConv2BMP", "FindMaxDCM", "FindMinDCM", "SubstractTables", "DCM_Short2Byte"}},
    {"Filters",
     {"DCM_FilterCount", "DCM_FilterName", "DCM_FilterRun", "MakeFiltrationUN", "MakeFiltration",
      "MakeFiltrationBMP"}},
    {"Resampling", {"DCMResizeFilterMono", "dcmZoomRGB", "ImageZoom"}},
    {"Geometry",
     {"ImageRotate", "ImageRotate1", "ImageBlind", "DCM_Pan", "DCM_TakeTab", "GetPartDLL", "insertIntoTable",
      "dcmGetPart"}},
    {"ColourAndBytes",
     {"DCMdecodeRGB", "DCMdecodePalette", "put2RGB", "GetFromRGB", "RGBInverse", "dcmInvert", "CopyB2Short",
      "DCMloadTab12", "DCM_ConvertOverlay", "DecodeOverlay", "MemCPY", "dcmMemcpy", "readDCMArray",
      "readDCMArrayBack", "EncodeLatin2Win1250", "GetLatinAET", "GetLatin2AET", "RawOpenFile", "RawWriteFile",
      "RawCloseFile", "FileTime", "GetUnixTime"}},
    {"Verification", {"CEcho", "CEcho1", "CEchoNew"}},
    {"Storage", {"SendFile1", "SendSeries", "SendSeriesA", "CloseAssociation"}},
    {"Query",
     {"PatientQuery", "GetPatient", "StudyQuery", "StudyQueryAcc", "GetStudy", "GetStudyElement", "SeriesQuery",
      "GetSeries", "ImagesQuery", "GetImages"}},
    {"Retrieve",
     {"QueryMoveStudy", "QueryMoveStudyCallback", "QueryMoveSeries", "QueryMoveSeriesCallback", "QueryMoveImages",
      "QueryMoveImagesCallback"}},
    {"HeldObjects",
     {"dcmAddItem1", "dcmCreateNewObject", "dcmRemoveItem", "dcmCount", "dcmFileName", "dcmSaveFile", "DCM2_LoadFile",
      "DCM2_SaveFile", "DCM2_CloseTheObject", "dcmChangeElement", "dcmChangeElementInt", "dcmChangeElementB",
      "DCM2_ChangeSingleElement", "dcmInsertArray", "dcmRemoveElement", "dcmBlind", "DCM_ChangeElement",
      "DCM_ChangeElements", "DCM_ChangeStringField", "DCM_ChangeElementsC", "DCM_MakeAnonymize",
      "dcmGetStringElement", "dcmPatientName", "dcmPatientID", "DCM2_GetStringElement", "dcmElementExists",
      "dcmElementSize", "dcmElementType", "dcmDecodeElement", "dcmGetUS", "dcmGetUSArray", "dcmRows", "dcmColumns",
      "dcmDumpToFile", "DCM2_ImageDumpToFile"}},
    {"HeldImages",
     {"dcmGetDCMArray", "dcmRotateImage", "dcmFilter", "dcmSquareIt", "dcmZoomXY", "dcmExpandImage",
      "dcmConvertRGB2MONOCHROME", "dcmSetLUT", "dcmGetLUTdata", "dcmModifyLUT"}},
};

// Toolkit and internal names must stay inside the library.
const std::vector<const char*> kHidden = {"THR_Init", "COND_PopCondition", "dicomcore_ctn_stderr",
                                          "dicomcore_ctn_stdout", "DCM_CreateObject",
                                          "__wrap_DCM_LookupElement", "DCM_LookupElement", "SRV_CStoreRequest",
                                          "DUL_RequestAssociationWithProxy"};

class LibraryHandle {
 public:
  // RTLD_NOW resolves every undefined symbol at load time, so a missing dependency fails here
  // rather than at the first call. RTLD_LOCAL keeps the library's symbols out of the global
  // namespace, so dlsym on this handle reflects only what the library exports. If the open fails,
  // handle_ is null and dlerror tells why.
  LibraryHandle() : handle_(dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  // Quiet close for paths that leave early through a failed ASSERT.
  ~LibraryHandle() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  void* Get() const { return handle_; }
  // Turns dlclose's result into a test expectation, then nulls handle_ so that the destructor does
  // not drop a second reference. Calling Close again does nothing.
  void Close() {
    if (handle_ != nullptr) {
      EXPECT_EQ(0, dlclose(handle_)) << dlerror();
    }
    handle_ = nullptr;
  }

 private:
  void* handle_;
};

class ExportFamilyTest : public testing::TestWithParam<Family> {};

TEST_P(ExportFamilyTest, EveryNameResolves) {
  LibraryHandle library;
  ASSERT_NE(nullptr, library.Get()) << dlerror();
  // Each name is checked separately, so every missing export is reported with its own name.
  for (const char* name : GetParam().exports) EXPECT_NE(nullptr, dlsym(library.Get(), name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Families, ExportFamilyTest, testing::ValuesIn(kFamilies), CaseName());

TEST(LibraryLoad, ToolkitNamesStayInside) {
  LibraryHandle library;
  ASSERT_NE(nullptr, library.Get()) << dlerror();
  // A null from dlsym means the name is not exported, even though the library may use it
  // internally.
  for (const char* name : kHidden) EXPECT_EQ(nullptr, dlsym(library.Get(), name)) << name;
}

using TestDllFunction = std::int32_t (*)(std::int32_t, const char*);
using TextFunction = std::int32_t (*)(const char*);

TEST(LibraryLoad, LoadsAndUnloadsTwiceWithStateInUse) {
  for (int round = 0; round < 2; ++round) {
    LibraryHandle library;
    ASSERT_NE(nullptr, library.Get()) << dlerror();
    auto testDll = reinterpret_cast<TestDllFunction>(dlsym(library.Get(), "TestDLL"));
    auto latin = reinterpret_cast<TextFunction>(dlsym(library.Get(), "GetLatinAET"));
    ASSERT_NE(nullptr, testDll);
    ASSERT_NE(nullptr, latin);
    // Calls into the library so that it holds state in use before it is unloaded; these are the
    // expected return values for these arguments.
    EXPECT_EQ(0x02800018, testDll(5, "KavrinLite"));
    EXPECT_EQ(0, latin("STORESCU"));
    library.Close();
    // Really gone: a library that cannot be unloaded would still be mapped.
    void* still = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(nullptr, still) << "round " << round;
    if (still != nullptr) dlclose(still);
  }
}

// The version the library answers is the one its file carries and the one its
// version resource tells, read as the suite reads a program's.
TEST(LibraryLoad, CarriesItsVersionInItsFileAndItsVersionResource) {
  // canonical follows symlinks, so it is the real file, not a link to it, that must carry the
  // version in its name.
  EXPECT_EQ(std::filesystem::canonical(kLibrary).filename(), "libdicomcore.so.2.128.24");
  // The language and code page select which string table of the version resource is read.
  const unsigned polish = 0x0415, unicode = 1200;
  std::string value;
  ASSERT_TRUE(ctlkit::ReadVersionValue(kLibrary, polish, unicode, "FileVersion", value));
  EXPECT_EQ(value, "2.128.24.0");
  ASSERT_TRUE(ctlkit::ReadVersionValue(kLibrary, polish, unicode, "ProductVersion", value));
  EXPECT_EQ(value, "2.128.24.0");
  ASSERT_TRUE(ctlkit::ReadVersionValue(kLibrary, polish, unicode, "Comments", value));
  EXPECT_EQ(value, "Moduł procedur obsługi obrazów i kolejkowania DICOM");
}

using SendSeriesAFunction = std::int32_t (*)(const char*, const char*, const char*, const char*, std::int32_t*, char*,
                                            void*, std::int32_t);
using MoveFunction = std::int32_t (*)(const char*, const char*, const char*, const char*, const char*, const char*,
                                      std::int32_t);

// A kept association and a retrieve thread are let go of at unload: the
// library is unmapped only after both, and nothing crashes afterwards.
TEST(LibraryLoad, UnloadWithKeptAssociationAndRetrieveThread) {
  testing_fixtures::ScratchDir scratch("unload");
  testing_fixtures::StoreScpPeer peer(scratch / "peer");
  std::string file = (scratch / "IM1").string();
  testing_fixtures::WriteImage(testing_fixtures::ImageSpec{}, file);
  // SendSeriesA takes its paths as one character buffer, so the single path is copied and ended
  // with a NUL.
  std::vector<char> paths(file.begin(), file.end());
  paths.push_back('\0');
  // A free port has no listener, so the move cannot reach a peer.
  std::string closedPort = std::to_string(testing_fixtures::FreePort());

  LibraryHandle library;
  ASSERT_NE(nullptr, library.Get()) << dlerror();
  auto send = reinterpret_cast<SendSeriesAFunction>(dlsym(library.Get(), "SendSeriesA"));
  auto move = reinterpret_cast<MoveFunction>(dlsym(library.Get(), "QueryMoveSeries"));
  ASSERT_NE(nullptr, send);
  ASSERT_NE(nullptr, move);
  std::int32_t count = 1;
  EXPECT_EQ(0, send("127.0.0.1", peer.PortText().c_str(), "KAVRIN", "STORESCP", &count, paths.data(), nullptr, 0));
  // Expected to return 0 even though nothing listens on that port, so the move's outcome is left
  // to the retrieve thread that unload must then wait for.
  EXPECT_EQ(0, move("127.0.0.1", closedPort.c_str(), "KAVRIN", "QRSCP", "DEST", "1.2.3", 2));
  library.Close();
  void* still = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(nullptr, still);
  if (still != nullptr) dlclose(still);
  // The file must reach the peer even though the library was unloaded right after sending, so the
  // kept association is not dropped before its data is delivered.
  EXPECT_TRUE(peer.WaitForFiles(1, std::chrono::seconds(5)));
}

TEST(LibraryLoad, UnloadsWithHeldDataSetsAndACurrentObject) {
  using Create = std::int32_t (*)(const char*, const char*, const char*, std::int32_t);
  using SaveFile = std::int32_t (*)(std::int32_t, const char*, std::int32_t);
  using Count = std::int32_t (*)();
  const std::string file = testing::TempDir() + "dicomcore-unload.dcm";
  for (int round = 0; round < 2; ++round) {
    LibraryHandle library;
    ASSERT_NE(nullptr, library.Get()) << dlerror();
    auto create = reinterpret_cast<Create>(dlsym(library.Get(), "dcmCreateNewObject"));
    auto save = reinterpret_cast<SaveFile>(dlsym(library.Get(), "dcmSaveFile"));
    auto count = reinterpret_cast<Count>(dlsym(library.Get(), "dcmCount"));
    auto load = reinterpret_cast<TextFunction>(dlsym(library.Get(), "DCM2_LoadFile"));
    ASSERT_TRUE(create && save && count && load);
    // Checked at the start of each round: in the second round a zero shows that objects held
    // before the unload did not survive it.
    EXPECT_EQ(0, count()) << "a fresh load holds nothing";
    // Objects are numbered from 1 in creation order, so three creations return 1, 2 and 3.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(i, create("ORIGINAL\\PRIMARY", "1.2.840.10008.5.1.4.1.1.7", "OT", 0));
    ASSERT_EQ(0, save(1, file.c_str(), 0));
    // Loading the saved file makes it the current object, so the unload below happens with both
    // held objects and a current object.
    ASSERT_EQ(0, load(file.c_str()));
    library.Close();
    void* still = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(nullptr, still) << "round " << round;
    if (still != nullptr) dlclose(still);
  }
  // Removed only after both rounds, since each round writes the file again.
  std::remove(file.c_str());
}

// Covers the unload path when no export has been called, so any state the library sets up at load
// is released without first being used.
TEST(LibraryLoad, UnloadRightAfterLoad) {
  for (int round = 0; round < 2; ++round) {
    LibraryHandle library;
    ASSERT_NE(nullptr, library.Get()) << dlerror();
    library.Close();
  }
}

}  // namespace
