// Captures drawn through the software renderer's hooks: the UI camera's
// view into a texture (and a file with autoSave), screen rectangles into
// JPEG files, their names, the share events and the failures.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/services/clipboard/CaptureHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/framework/services/services_ui_support.h"

namespace Ostrel::testing {
namespace {

namespace fs = std::filesystem;
using Engine::Color32;

// Compares red, green and blue within the tolerance and leaves alpha out. The slack absorbs what
// JPEG compression does to a flat colour: with the default 12, a red of 231 still matches 242,
// while 229 does not.
bool Near(Color32 a, Color32 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A file that cannot be opened does not throw here; it leaves the bytes empty. Callers therefore
// check the returned pointer before they look at pixels.
std::shared_ptr<Engine::Texture2D> ReadJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    return Engine::Texture2D::DecodeJpeg(bytes.data(), bytes.size(), path, &error);
}

class CaptureTest : public ShippedUITest {
protected:
    CaptureTest() {
        Engine::Application::identifier("org.corbell.test");
        // The lower half of the screen orange, the upper half blue, on the UI root.
        Engine::Transform* panels = m_Mgr->uiRoot()->panelRoot();
        // Half 0 gets the anchors (0, 0) to (1, 0.5) and half 1 gets (0, 0.5) to (1, 1). With a
        // zero sizeDelta each rectangle is exactly its anchor area, so on the 540 x 960 screen the
        // colours meet at y = 480. The pixel checks in the tests depend on that line.
        for (int half = 0; half < 2; ++half) {
            Engine::RectTransform* r = Engine::RectTransform::Create(half == 0 ? "Lower" : "Upper", panels);
            r->sceneObject()->layer(5);
            r->SetAnchors({0, half * 0.5f}, {1, half * 0.5f + 0.5f});
            r->sizeDelta({0, 0});
            r->sceneObject()->AddComponent<Engine::Image>()->color(half == 0 ? kOrangeColor : kBlueColor);
        }
        // The share events go into the same journal as the results from Note, so one comparison of
        // the list checks both what happened and in which order.
        for (auto id : {EngineEventID::OnShareCaptureBegin, EngineEventID::OnShareCaptureEnd})
            EventSystem::S().Register(id, OnEvent([this](int key, const Args&) {
                                          journal.push_back(key == ToKey(EngineEventID::OnShareCaptureBegin) ? "begin"
                                                                                                             : "end");
                                      }));
        Frame();
    }
    Engine::Component* Runner() { return m_Mgr->uiRoot(); }
    Engine::Camera* UICamera() { return m_Mgr->uiRoot()->uiCamera(); }
    // The callback holds the fixture's pointer, so a routine that uses it has to finish within its
    // test. The path is stored on failure too, so lastPath is worth reading only after an "ok".
    CaptureHelper::ResultCallback Note() {
        return [this](bool ok, const std::string& path) {
            journal.push_back(ok ? "ok" : "failed");
            lastPath = path;
        };
    }
    // Counts regular files only, so a directory placed where a picture would go does not count as
    // one.
    static std::size_t CaptureFiles() {
        std::size_t n = 0;
        for (auto& e : fs::directory_iterator(CaptureHelper::persistentDataPath4Capture()))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    // Equal anchors and a zero size make the rectangle a single point. The anchor (0.25, 0.25),
    // for example, lies at pixel (135, 240) of the 540 x 960 screen.
    Engine::RectTransform* Corner(const char* name, Engine::Vector2 anchor) {
        Engine::RectTransform* r = Engine::RectTransform::Create(name, m_Mgr->uiRoot()->panelRoot());
        r->SetAnchors(anchor, anchor);
        r->sizeDelta({0, 0});
        return r;
    }

    static constexpr Engine::Color kOrangeColor{0.95f, 0.55f, 0.1f, 1};
    static constexpr Engine::Color kBlueColor{0.1f, 0.3f, 0.8f, 1};
    // The float colours above scaled by 255 and rounded: 0.95 gives 242, 0.55 gives 140 and 0.1
    // gives 26. A change to one pair of constants needs the same change in the other.
    static constexpr Color32 kOrange{242, 140, 26, 255};
    static constexpr Color32 kBlue{26, 77, 204, 255};
    std::vector<std::string> journal;
    std::string lastPath;
};

TEST_F(CaptureTest, TheCameraCaptureWithoutAutoSaveGivesTheViewAndNoFile) {
    std::shared_ptr<Engine::Texture2D> got;
    // A value the capture would not deliver, so that an empty path later proves the callback ran
    // and passed an empty one.
    std::string path = "unset";
    // The lambda writes to locals by reference; the frames run below let the routine end before
    // those go out of scope.
    Runner()->StartRoutine(CaptureHelper::Capture(UICamera(), false, [&](auto texture, const std::string& p) {
        got = texture;
        path = p;
    }));
    EXPECT_EQ(got, nullptr); // at the end of the frame, not at once
    Frame(2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(path, "");
    EXPECT_EQ(got->width(), 540);
    EXPECT_EQ(got->height(), 960);
    // Rows count from the bottom: 200 lies below the colour border at 480 and 800 above it. A
    // picture flipped vertically would fail both checks.
    EXPECT_TRUE(Near(got->GetPixel32(270, 200), kOrange)) << int(got->GetPixel32(270, 200).r);
    EXPECT_TRUE(Near(got->GetPixel32(270, 800), kBlue));
    EXPECT_EQ(CaptureFiles(), 0u);
    // The capture borrows the camera and a temporary render texture. Afterwards the camera must
    // draw to the screen again and the texture must be given back, or later frames would be
    // affected.
    EXPECT_EQ(UICamera()->targetTexture(), nullptr);
    EXPECT_EQ(Engine::RenderTexture::temporaryInUseCount(), 0);
}

TEST_F(CaptureTest, AutoSaveWritesTheFrameNamedJpeg) {
    std::string path;
    std::string expected;
    Runner()->StartRoutine(CaptureHelper::Capture(UICamera(), true, [&](auto, const std::string& p) { path = p; }));
    Frame(1);
    // Resumed in this frame: the name is made of this frame's count.
    expected = CaptureHelper::GetTextureSavePath(*UICamera());
    // The expected name has to be taken before this frame: a camera name changes with the frame
    // count, so asking afterwards would give a different path from the one the capture used.
    Frame(1);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, expected);
    EXPECT_EQ(m_Log.Count("Success Save Capture to:" + path), 1);
    auto picture = ReadJpeg(path);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(Near(picture->GetPixel32(270, 100), kOrange));
}

// Two naming rules side by side. A camera name stays the same within a frame and changes with the
// next one, so captures from different frames do not overwrite each other; a rectangle's name
// follows its prefix.
TEST_F(CaptureTest, NamesFollowTheFrameForCamerasAndThePrefixForRectangles) {
    const std::string folder = CaptureHelper::persistentDataPath4Capture();
    EXPECT_EQ(folder, Engine::Application::persistentDataPath() + "/Capture/");
    EXPECT_TRUE(fs::is_directory(folder));
    const std::string a = CaptureHelper::GetTextureSavePath(*UICamera());
    EXPECT_EQ(CaptureHelper::GetTextureSavePath(*UICamera()), a);
    Frame();
    EXPECT_NE(CaptureHelper::GetTextureSavePath(*UICamera()), a);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the path begins with the folder.
    EXPECT_EQ(a.rfind(folder, 0), 0u);
    EXPECT_EQ(a.substr(a.size() - 4), ".jpg");
    EXPECT_EQ(CaptureHelper::GetTextureSavePath("share"), CaptureHelper::GetTextureSavePath("share"));
    EXPECT_NE(CaptureHelper::GetTextureSavePath("share"), CaptureHelper::GetTextureSavePath("other"));
}

// The expected values are x, y, width and height. Each corner is clamped on its own and the size
// is taken afterwards, so the part outside is cut off rather than moved in: from -30 to 40 leaves
// a width of 40, not 70. From 600 to 700 both ends land on 540, which leaves a width of 0.
TEST_F(CaptureTest, RectanglesAreNormalisedAndClampedToTheScreen) {
    struct Case {
        int x0, y0, x1, y1;
        CaptureHelper::PixelRect r;
    };
    const Case cases[] = {
        {10, 20, 110, 70, {10, 20, 100, 50}},      {110, 70, 10, 20, {10, 20, 100, 50}}, // corners in the other order
        {-30, -30, 40, 40, {0, 0, 40, 40}},                                              // clamped below
        {500, 900, 700, 1200, {500, 900, 40, 60}},                                       // clamped above 540 x 960
        {50, 50, 50, 90, {50, 50, 0, 40}},                                               // no width
        {600, 10, 700, 20, {540, 10, 0, 10}},                                            // outside the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        const auto r = CaptureHelper::NormalisedRect(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.width, c.r.width);
        EXPECT_EQ(r.height, c.r.height);
    }
}

TEST_F(CaptureTest, ASecondRectangleWithThePrefixReplacesTheFirst) {
    // The numbers are x, y, width and height. With false as the last argument the journal holds
    // only the result; the test with the blocked file passes true and also gets "end".
    Runner()->StartRoutine(CaptureHelper::CaptureScreenTexture("share", 0, 100, 120, 60, Note(), false));
    Frame(2);
    ASSERT_EQ(journal, std::vector<std::string>{"ok"});
    const std::string first = lastPath;
    auto lower = ReadJpeg(first);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->width(), 120);
    EXPECT_EQ(lower->height(), 60);
    EXPECT_TRUE(Near(lower->GetPixel32(60, 30), kOrange));

    // Same prefix, but rows 700 to 760 lie in the upper, blue half. The colour read back therefore
    // tells which of the two captures the file holds.
    Runner()->StartRoutine(CaptureHelper::CaptureScreenTexture("share", 0, 700, 120, 60, Note(), false));
    Frame(2);
    EXPECT_EQ(lastPath, first);
    auto upper = ReadJpeg(first);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(Near(upper->GetPixel32(60, 30), kBlue));
    // The second picture replaced the first instead of being stored beside it.
    EXPECT_EQ(CaptureFiles(), 1u);
}

// Whoever hides something on the begin event needs the end event to show it again, so the end must
// come on failure as well. It also comes before the result callback, as the expected journals
// show.
TEST_F(CaptureTest, TheUIAreaCaptureSendsBeginThenEndAlsoWhenItFails) {
    Engine::Transform* lowerLeft = Corner("LowerLeft", {0.25f, 0.25f})->transform();
    Engine::Transform* upperRight = Corner("UpperRight", {0.75f, 0.75f})->transform();
    Frame();
    struct Case {
        const char* name;
        Engine::Transform* from;
        Engine::Transform* to;
        std::vector<std::string> journal;
        int width, height;
    };
    // The corners stand at a quarter and three quarters of the screen, pixels 135 to 405 across
    // and 240 to 720 up, which gives 270 x 480. Swapped corners describe the same area. The two
    // failing cases are marked by a width of 0.
    const Case cases[] = {
        {"corners in order", lowerLeft, upperRight, {"begin", "end", "ok"}, 270, 480},
        {"corners swapped", upperRight, lowerLeft, {"begin", "end", "ok"}, 270, 480},
        {"one corner twice: empty", lowerLeft, lowerLeft, {"begin", "end", "failed"}, 0, 0},
        {"a corner missing", lowerLeft, nullptr, {"begin", "end", "failed"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Runner()->StartRoutine(CaptureHelper::CaptureAsUITransform("area", c.from, c.to, Note(), true));
        Frame(2);
        EXPECT_EQ(journal, c.journal);
        // A failed capture has no picture to read, and lastPath could not name one.
        if (c.width == 0) continue;
        auto picture = ReadJpeg(lastPath);
        ASSERT_NE(picture, nullptr);
        // One pixel of slack for rounding the corners' positions to whole pixels.
        EXPECT_NEAR(picture->width(), c.width, 1);
        EXPECT_NEAR(picture->height(), c.height, 1);
        // The area straddles the border at 480, so its lower 240 rows are orange and its upper 240
        // blue. Rows 10 and 470 sit well inside each half.
        EXPECT_TRUE(Near(picture->GetPixel32(10, 10), kOrange));
        EXPECT_TRUE(Near(picture->GetPixel32(10, picture->height() - 10), kBlue));
    }
}

// The first block puts a directory at the exact path the picture would take. It contains another
// directory, so simply deleting whatever has that name cannot clear the way either. The second
// block spoils the whole capture folder and uses the camera capture.
TEST_F(CaptureTest, AFailedWriteReportsFalseAndTheCameraListenerStillGetsItsTexture) {
    // Folders in the files' places: nothing can be written there.
    fs::create_directories(fs::path(CaptureHelper::GetTextureSavePath("blocked")) / "inside");
    Runner()->StartRoutine(CaptureHelper::CaptureScreenTexture("blocked", 0, 0, 50, 50, Note(), true));
    Frame(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"end", "failed"}));
    EXPECT_EQ(m_Log.Count("Save Capture Failed:"), 1);

    // A file in the capture folder's place.
    fs::remove_all(CaptureHelper::persistentDataPath4Capture());
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    // The folder has to be removed first, because a file cannot be created where a directory of
    // that name stands.
    std::ofstream(fs::path(Engine::Application::persistentDataPath()) / "Capture") << "x";
    std::shared_ptr<Engine::Texture2D> got;
    std::string path = "unset";
    Runner()->StartRoutine(CaptureHelper::Capture(UICamera(), true, [&](auto texture, const std::string& p) {
        got = texture;
        path = p;
    }));
    Frame(2);
    ASSERT_NE(got, nullptr);
    // A texture together with an empty path is how the listener learns that the view was drawn but
    // not saved.
    EXPECT_EQ(path, "");
    // The log keeps the entry from the first block, so this capture added exactly one.
    EXPECT_EQ(m_Log.Count("Save Capture Failed:"), 2);
}

// The two missing parts are tried separately: without a camera the listener is not called, and
// without a listener no file is written even though autoSave is on.
TEST_F(CaptureTest, WithoutACameraOrListenerNothingHappens) {
    int calls = 0;
    Runner()->StartRoutine(CaptureHelper::Capture(nullptr, true, [&](auto, const std::string&) { ++calls; }));
    Runner()->StartRoutine(CaptureHelper::Capture(UICamera(), true, nullptr));
    Frame(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(CaptureFiles(), 0u);
}

TEST_F(CaptureTest, TheTesterShowsTheUICamerasViewAndKeepsItsTexture) {
    Engine::RectTransform* shown = Engine::RectTransform::Create("Shown", m_Mgr->uiRoot()->panelRoot());
    // Inactive while the component is added, so the tester does not wake before the object is
    // complete; activating it below is what starts the capture.
    shown->sceneObject()->SetActive(false);
    auto* tester = shown->sceneObject()->AddComponent<CaptureHelperTester>();
    shown->sceneObject()->SetActive(true); // wakes: the capture starts
    Frame(2);
    ASSERT_NE(tester->texture(), nullptr);
    EXPECT_EQ(tester->texture()->width(), 540);
    // Destroyed at once rather than at the end of a frame, so the next line can already check that
    // the tester gave its texture back.
    Engine::Object::DestroyImmediate(shown->sceneObject());
    EXPECT_EQ(Engine::RenderTexture::temporaryInUseCount(), 0);
}

} // namespace
} // namespace Ostrel::testing
