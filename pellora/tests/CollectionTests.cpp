// The keyed collections and image items, made by their caller.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <platform/Picture.h>

#include "PelloraFixture.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

// put_Filename takes a BSTR by address, so the name is passed through a local pointer to the
// Bstr's string.
ComPtr<_qcImageItem> NewImage(const char* file) {
  ComPtr<_qcImageItem> image = Create<_qcImageItem>(CLSID_qcImageItem, IID__qcImageItem);
  Bstr name(file);
  BSTR n = name.Get();
  EXPECT_EQ(image->put_Filename(&n), S_OK);
  return image;
}

std::string FileOf(_qcImageItemCol& col, Variant index) {
  ComPtr<_qcImageItem> item;
  if (col.get_Item(&index, item.Put()) != S_OK) return "<none>";
  Bstr name;
  EXPECT_EQ(item->get_Filename(name.Put()), S_OK);
  return name.Str();
}

TEST_F(PelloraTest, ImageCollectionKeepsOrderKeysAndPositions) {
  auto col = Create<_qcImageItemCol>(CLSID_qcImageItemCol, IID__qcImageItemCol);
  for (const char* file : {"a.bmp", "b.bmp", "c.bmp"}) {
    ComPtr<_qcImageItem> image = NewImage(file);
    _qcImageItem* raw = image.Get();
    Bstr key(std::string("key-") + file);
    BSTR k = key.Get();
    VARIANT_BOOL added = 0;
    ASSERT_EQ(col->Add(&raw, &k, &added), S_OK);
    EXPECT_EQ(added, VARIANT_TRUE);
  }
  Variant first = Variant::I4(1);
  // Removing position 1 drops a.bmp, so b.bmp moves to position 1.
  ASSERT_EQ(col->Remove(&first), S_OK);
  std::int32_t count = 0;
  ASSERT_EQ(col->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(FileOf(*col, Variant::I4(1)), "b.bmp");
  // The key was added as "key-c.bmp", so this match shows that key lookup ignores case.
  EXPECT_EQ(FileOf(*col, Variant::Text("KEY-C.BMP")), "c.bmp");
  EXPECT_EQ(FileOf(*col, Variant::Text("key-a.bmp")), "<none>");

  // With two items, positions 0 and 3 are out of range (error 9). The text "1" is read as a key,
  // not a position, so it is missing (error 5). A Boolean index also gives error 9. get_Item and
  // Remove must fail the same way, and neither may change the count.
  struct Bad {
    Variant index;
    HRESULT status;
  } bad[] = {{Variant::I4(0), RuntimeError(9)},
             {Variant::I4(3), RuntimeError(9)},
             {Variant::Text("1"), RuntimeError(5)},
             {Variant::Bool(true), RuntimeError(9)}};
  for (Bad& b : bad) {
    ComPtr<_qcImageItem> item;
    EXPECT_EQ(col->get_Item(&b.index, item.Put()), b.status);
    EXPECT_EQ(col->Remove(&b.index), b.status);
  }
  ASSERT_EQ(col->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
}

TEST_F(PelloraTest, RemovedItemLivesOnWhileItsCallerHoldsIt) {
  auto col = Create<_qcTextItemCol>(CLSID_qcTextItemCol, IID__qcTextItemCol);
  ComPtr<_qcTextItem> item = NewTextItem();
  _qcTextItem* raw = item.Get();
  VARIANT_BOOL added = 0;
  ASSERT_EQ(col->Add(&raw, nullptr, &added), S_OK);
  // Both entries point to the same item, and each one holds its own reference to it.
  ASSERT_EQ(col->Add(&raw, nullptr, &added), S_OK);  // no key: the same item twice is allowed
  Variant first = Variant::I4(1);
  ASSERT_EQ(col->Remove(&first), S_OK);
  // After the first removal the second copy sits at position 1, so removing position 1 again
  // empties the list.
  ASSERT_EQ(col->Remove(&first), S_OK);
  Bstr text("still here");
  EXPECT_EQ(item->put_Text(text.Get()), S_OK);
  // A count of 0 shows that the collection released both of its references and that only the
  // test's reference was left.
  EXPECT_EQ(item.Detach()->Release(), 0u);
}

// A new image item defaults to every page, page number -1 and top 0.
TEST_F(PelloraTest, NewImageItemPrintsOnEveryPage) {
  auto image = Create<_qcImageItem>(CLSID_qcImageItem, IID__qcImageItem);
  VARIANT_BOOL all = 0;
  std::int16_t page = 0;
  float top = -1;
  ASSERT_EQ(image->get_PrintAllPages(&all), S_OK);
  ASSERT_EQ(image->get_PageNo(&page), S_OK);
  ASSERT_EQ(image->get_Top(&top), S_OK);
  EXPECT_EQ(all, VARIANT_TRUE);
  EXPECT_EQ(page, -1);
  EXPECT_EQ(top, 0);
}

// A drawing target as a caller hands it to an image item.
class Target final : public IPrintTarget {
 public:
  explicit Target(platform::PrintSurface& surface) : surface_(surface) {}
  // Only IUnknown and IPrintTarget are answered, so a text item handed over as a target is
  // rejected.
  HRESULT QueryInterface(const Guid& iid, void** object) override {
    *object = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IPrintTarget)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The target lives on the stack and is not reference counted, so both counts stay at 1.
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  platform::PrintSurface* Surface() override { return &surface_; }

 private:
  platform::PrintSurface& surface_;
};

class ImageFiles : public PelloraTest {
 protected:
  // Each test gets a fresh folder holding a real 4x3 24-bit bitmap and a .bmp file that holds
  // text.
  void SetUp() override {
    PelloraTest::SetUp();
    char pattern[] = "/tmp/pellora-images-XXXXXX";
    folder_ = mkdtemp(pattern);
    picture_ = (folder_ / "scan.bmp").string();
    ASSERT_TRUE(platform::Picture::Create24Bit(4, 3).SaveBmp(picture_));
    notPicture_ = (folder_ / "notes.bmp").string();
    std::ofstream(notPicture_) << "not a picture";
  }
  // The whole folder is removed, so no files are left between tests.
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
  std::string picture_, notPicture_;
};

TEST_F(ImageFiles, PrintItemPaintsThePictureInTheTargetsOwnUnits) {
  platform::RecordingSurface page;
  page.SetScaleMode(platform::ScaleMode::Inches);
  Target target(page);
  IUnknown* t = &target;

  ComPtr<_qcImageItem> image = NewImage(picture_.c_str());
  float left = 1, top = 2, width = 0.5f, height = 0.25f;
  ASSERT_EQ(image->put_Left(&left), S_OK);
  ASSERT_EQ(image->put_Top(&top), S_OK);
  ASSERT_EQ(image->put_Width(&width), S_OK);
  ASSERT_EQ(image->put_Height(&height), S_OK);
  ASSERT_EQ(image->PrintItem(&t), S_OK);
  ASSERT_FALSE(page.Log().empty());
  // The item's measures are read in the target's inches and logged in twips: left 1 and top 2 give
  // 1440,2880, and 0.5 by 0.25 gives 720x360. The picture keeps its 4x3 pixels.
  EXPECT_EQ(page.Log().back(), "Picture 4x3 at 1440,2880 size 720x360");
}

TEST_F(ImageFiles, PrintItemFailuresDrawNothing) {
  platform::RecordingSurface page;
  Target target(page);
  IUnknown* t = &target;
  ComPtr<_qcTextItem> notATarget = NewTextItem();
  IUnknown* wrong = notATarget.Get();

  // An empty filename succeeds without drawing anything. A non-picture gives 481, a missing file
  // gives 53, and a target that is not IPrintTarget gives 438.
  EXPECT_EQ(NewImage("")->PrintItem(&t), S_OK);  // no file: nothing to do
  EXPECT_EQ(NewImage(notPicture_.c_str())->PrintItem(&t), RuntimeError(481));
  EXPECT_EQ(NewImage((folder_ / "missing.bmp").c_str())->PrintItem(&t), RuntimeError(53));
  EXPECT_EQ(NewImage(picture_.c_str())->PrintItem(&wrong), RuntimeError(438));
  // An empty log proves that no failing call drew anything.
  EXPECT_TRUE(page.Log().empty());
}

}  // namespace
}  // namespace pellora::testing
