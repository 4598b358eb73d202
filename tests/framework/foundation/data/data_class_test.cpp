/*
 * Checks how data classes are saved, loaded and recovered: enciphered files, the dirty flag,
 * auto-save, failed writes, unreadable files and file names, along with the refresh timer and the
 * item counts. Handler state is static per data class, so tests imitate a new process by unloading
 * and loading again. A save may still be on its way in the background when Save returns, so the
 * helpers that look at storage flush first. Fresh data holds a value that zeroed or saved data
 * would not, which lets a single number tell where the data came from.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "framework/foundation/data/DataClassHandler.h"
#include "framework/foundation/data/DataRefreshTimeRecorder.h"
#include "framework/foundation/data/ItemPair.h"
#include "framework/foundation/data/SafeFile.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "tests/framework/foundation/log_capture.h"

namespace fs = std::filesystem;
using namespace Ostrel;

namespace SaveTest {

// A root data class as a game writes one: the shared recorder is attached in
// the constructor and handed to the children when loading finished.
class PlayerSave : public IDataClass {
public:
    // One recorder for the whole process, shared by all PlayerSave objects. Its flag outlives
    // Unload and the test itself, so the fixture clears it.
    static std::shared_ptr<DataDirtyRecorder>& Recorder() {
        static auto recorder = std::make_shared<DataDirtyRecorder>();
        return recorder;
    }
    static inline int s_LoadFinishCalls = 0;
    // Counted down by each throw, so with 1 the first finish fails and the retry with empty data
    // succeeds.
    static inline int s_ThrowOnLoadFinish = 0; // throw this many more times

    int coins = 0;
    ItemPairHandler items;

    PlayerSave() { SetDirtyRecorder(Recorder()); }
    // 100 marks fresh data: a zeroed object would show 0, and the tests store other amounts.
    void InitWithEmptyData() override { coins = 100; }
    // Runs for fresh and for loaded data alike. The call is counted before the throw, so failed
    // attempts are included.
    void OnDataLoadFinish() override {
        ++s_LoadFinishCalls;
        // Without this, a change inside items would not reach the root's flag, and Save(false)
        // would skip it.
        items.SetDirtyRecorder(m_Recorder);
        if (s_ThrowOnLoadFinish > 0) {
            --s_ThrowOnLoadFinish;
            throw std::runtime_error("bad saved data");
        }
    }
    void AddCoins(int n) {
        coins += n;
        // Marking is the setter's job: writing to coins directly would leave the flag clear and
        // the change out of the next unforced save.
        SetDataDirty();
    }
};

// The ordered JSON type keeps coins ahead of items, which the tests rely on when they compare the
// saved text exactly.
void to_json(nlohmann::ordered_json& j, const PlayerSave& p) { j = {{"coins", p.coins}, {"items", p.items}}; }
// Strict reader: at() throws on a missing key and get<int>() on a string, which is how a file of
// the wrong shape is noticed.
void from_json(const nlohmann::ordered_json& j, PlayerSave& p) {
    p.coins = j.at("coins").get<int>();
    j.at("items").get_to(p.items);
}

// A root that never attaches a recorder.
class Unattached : public IDataClass {
public:
    // Replaces the name taken from the type: the file name is built from this text, not from
    // "SaveTest.Unattached".
    static constexpr const char* kDataClassFullName = "Corbell.Game.Unattached";
    int value = 0;
};
void to_json(nlohmann::ordered_json& j, const Unattached& u) { j = {{"value", u.value}}; }
void from_json(const nlohmann::ordered_json& j, Unattached& u) { u.value = j.at("value").get<int>(); }

// A root whose reader takes what it finds and skips the rest, as many do.
class Lenient : public IDataClass {
public:
    int value = 0;
    // Differs from the member's initial 0, so a test can tell a proper fresh start from an object
    // that was merely constructed.
    void InitWithEmptyData() override { value = 42; }
};
void to_json(nlohmann::ordered_json& j, const Lenient& l) { j = {{"value", l.value}}; }
void from_json(const nlohmann::ordered_json& j, Lenient& l) {
    // On an array, number or string, find() returns end(), so this reader accepts such input
    // silently and leaves value at 0. Refusing it is therefore up to the handler.
    if (auto it = j.find("value"); it != j.end() && it->is_number_integer()) l.value = it->get<int>();
}

class PlayerSaveHandler : public DataClassHandler<PlayerSave> {
public:
    // Loads into the static state of DataClassHandler<PlayerSave>, so the tests reach the same
    // data through Handler, with or without this object.
    PlayerSaveHandler() { Load(); }
};

} // namespace SaveTest

namespace {

using SaveTest::PlayerSave;
using Handler = DataClassHandler<PlayerSave>;

// What storage holds once the saves handed to the background are done.
bool OnDisk(const std::string& path) {
    // A save that has been accepted may not have its file yet; without the flush the answer would
    // depend on timing.
    Ostrel::SafeFile::Flush();
    return fs::exists(path);
}

std::string ReadAll(const std::string& path) {
    // The flush makes the last accepted save visible. A file that is missing reads as an empty
    // string.
    Ostrel::SafeFile::Flush();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
    // The tests often remove the whole cache folder, and an ofstream does not create folders.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class DataClassTest : public ::testing::Test {
protected:
    DataClassTest() {
        // These statics live as long as the process, so values left by an earlier test would
        // change what this one sees.
        PlayerSave::Recorder()->SetIsDirty(false);
        PlayerSave::s_LoadFinishCalls = 0;
        PlayerSave::s_ThrowOnLoadFinish = 0;
    }
    std::string FilePathOf() const {
        // Works out the path independently of the handler: the decimal hash of the class name, as
        // used while enciphering is on.
        return m_Engine.persistentFolder() + "/cache/" + std::to_string(TextHash::Compute("SaveTest.PlayerSave"));
    }
    // The saved JSON text, deciphered.
    std::string SavedJson() const { return SerializeHelper::FileTextToJson(ReadAll(FilePathOf()), true); }
    // Start again as a new process would: nothing loaded, then Load.
    PlayerSave& Restart() {
        // Load does nothing while data is present, so Unload has to come first. It also ends the
        // life of the old object: references from before a restart must not be used after it.
        Handler::Unload();
        Handler::Load();
        return *Handler::data();
    }

    Engine::EngineTestScope m_Engine;
};

TEST_F(DataClassTest, WithoutAFileStartsFreshDirtyAndTheFirstSaveWritesIt) {
    EXPECT_EQ(Handler::data(), nullptr);
    // Even a forced save has nothing to write before Load, and reports false.
    EXPECT_FALSE(Handler::Save(true)); // nothing loaded
    Handler::Load();
    PlayerSave* data = Handler::data();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->coins, 100);
    EXPECT_EQ(PlayerSave::s_LoadFinishCalls, 1);
    // Fresh data counts as unsaved, so the first unforced save creates the file.
    EXPECT_TRUE(data->GetIsDataDirty());
    EXPECT_EQ(Handler::dataFilePath(), FilePathOf());

    EXPECT_TRUE(Handler::Save(false));
    EXPECT_FALSE(data->GetIsDataDirty());
    EXPECT_EQ(SavedJson(), R"({"coins":100,"items":{"a":[]}})");

    Handler::Load(); // once only
    EXPECT_EQ(Handler::data(), data);
    EXPECT_EQ(PlayerSave::s_LoadFinishCalls, 1);
}

TEST_F(DataClassTest, SavedEncipheredAndReloadedAfterARestart) {
    SaveTest::PlayerSaveHandler handler;
    Handler::data()->AddCoins(25);
    Handler::data()->items.AddItemCount(7, 3);
    Handler::data()->items.AddItemCount(2, 1);
    EXPECT_TRUE(Handler::Save(false));
    // Looks for a key name in the raw bytes; it would be found if the JSON were stored as it is.
    EXPECT_EQ(ReadAll(FilePathOf()).find("coins"), std::string::npos); // not plain text

    PlayerSave& again = Restart();
    EXPECT_EQ(again.coins, 125);
    EXPECT_EQ(again.items.GetItemCount(7), 3);
    EXPECT_EQ(again.items.GetItemCount(2), 1);
    EXPECT_FALSE(again.GetIsDataDirty());

    // Clean data is written only when forced.
    fs::remove(FilePathOf());
    // The file was just removed, so a write would bring it back. False together with a missing
    // file shows that clean data is skipped.
    EXPECT_FALSE(Handler::Save(false));
    EXPECT_FALSE(OnDisk(FilePathOf()));
    // Goes through the recorder handed down in OnDataLoadFinish; the count falls from 3 to 2.
    again.items.AddItemCount(7, -1); // a change deep in the tree marks the file
    EXPECT_TRUE(Handler::Save(false));
    EXPECT_EQ(Restart().items.GetItemCount(7), 2);
    fs::remove_all(m_Engine.persistentFolder() + "/cache"); // even the folder is gone
    // The data is clean after the restart, hence the forced save; it has to create the missing
    // folder as well.
    EXPECT_TRUE(Handler::Save(true));
    EXPECT_TRUE(OnDisk(FilePathOf()));
}

TEST_F(DataClassTest, AutoSavesOnPauseQuitAndEvery180SecondsOfRealTime) {
    SaveTest::PlayerSaveHandler handler;
    handler.EnableAutoSave();
    EXPECT_GT(Handler::autoSaveTimerId(), 0);
    PlayerSave& data = *Handler::data();
    EventSystem& events = EventSystem::S();

    // The data is still dirty from its fresh start, so a save made here by mistake would show as a
    // cleared flag.
    events.Send(EngineEventID::OnAfterApplicationPauseChange, MakeArgs(false)); // resumed: no save
    EXPECT_TRUE(data.GetIsDataDirty());
    events.Send(EngineEventID::OnAfterApplicationPauseChange, MakeArgs(true));
    EXPECT_FALSE(data.GetIsDataDirty());
    EXPECT_EQ(SavedJson(), R"({"coins":100,"items":{"a":[]}})");

    data.AddCoins(1);
    events.Send(EngineEventID::OnApplicationQuit);
    EXPECT_FALSE(data.GetIsDataDirty());
    // The restart replaces the object behind data, so the lines below ask the handler for it
    // again.
    EXPECT_EQ(Restart().coins, 101);

    // The restart switched auto-save off; a new handler switches it on again.
    SaveTest::PlayerSaveHandler second;
    second.EnableAutoSave();
    Handler::data()->AddCoins(1);
    // At 179 seconds the timer has not fired; two more make 181, past the first save at 180. The
    // next 180 lead to 361, past the second at 360, which shows that the timer repeats.
    m_Engine.AdvanceSeconds(179.0);
    EXPECT_TRUE(Handler::data()->GetIsDataDirty());
    m_Engine.AdvanceSeconds(2.0);
    EXPECT_FALSE(Handler::data()->GetIsDataDirty());
    Handler::data()->AddCoins(1);
    m_Engine.AdvanceSeconds(180.0);
    EXPECT_FALSE(Handler::data()->GetIsDataDirty());

    second.DisableAutoSave();
    EXPECT_EQ(Handler::autoSaveTimerId(), -1);
    // From here on memory holds 104 coins while the file keeps 103. Neither event nor the 400
    // seconds may write, so the restart brings back 103.
    Handler::data()->AddCoins(1);
    events.Send(EngineEventID::OnAfterApplicationPauseChange, MakeArgs(true));
    events.Send(EngineEventID::OnApplicationQuit);
    m_Engine.AdvanceSeconds(400.0);
    EXPECT_TRUE(Handler::data()->GetIsDataDirty());
    EXPECT_EQ(Restart().coins, 103);
}

// Tests run as root: the write is made to fail by a folder standing where
// the temporary file must go.
TEST_F(DataClassTest, AFailedWriteKeepsTheOldFileAndTheDirtyFlag) {
    Handler::Load();
    ASSERT_TRUE(Handler::Save(false));
    // ReadAll flushes, so this is the completed first save and not a file still being written.
    const std::string before = ReadAll(FilePathOf());
    Handler::data()->AddCoins(5);
    fs::create_directory(FilePathOf() + ".tmp");
    {
        // The capture lives only in this block, around the one save that is expected to log an
        // error.
        Ostrel::testing::LogCapture log;
        EXPECT_FALSE(Handler::Save(false));
        EXPECT_GE(log.CountOfType(Engine::LogKind::Error), 1);
    }
    // The failed save must not touch the file that was there, and the flag stays set so that a
    // later unforced save tries again.
    EXPECT_EQ(ReadAll(FilePathOf()), before);
    EXPECT_TRUE(Handler::data()->GetIsDataDirty());

    // With the obstacle gone, the same change is saved without being made again: 100 + 5 = 105.
    fs::remove(FilePathOf() + ".tmp");
    EXPECT_TRUE(Handler::Save(false));
    EXPECT_FALSE(Handler::data()->GetIsDataDirty());
    EXPECT_EQ(Restart().coins, 105);
}

TEST_F(DataClassTest, AnUnreadableFileIsSetAsideAndTheClassStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The three contents fail at different points: the first cannot be decoded, the second is
    // valid JSON but not enciphered, and the third deciphers and parses but has a string where
    // from_json wants a number.
    const Case cases[] = {
        {"not base64", "%%%"},
        {"plain JSON while enciphered", R"({"coins":5,"items":{"a":[]}})"},
        {"wrong shape", SerializeHelper::JsonToFileText(R"({"coins":"many"})", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handler::Unload();
        // Also removes the copy set aside in the previous round, so each round can expect the
        // suffix .corrupt-1.
        fs::remove_all(m_Engine.persistentFolder() + "/cache");
        WriteText(FilePathOf(), c.content);
        Ostrel::testing::LogCapture log;
        Handler::Load();
        // 100 and not 5: the plain JSON case must not be read as if enciphering were off.
        EXPECT_EQ(Handler::data()->coins, 100);
        EXPECT_TRUE(Handler::data()->GetIsDataDirty());
        EXPECT_EQ(log.Count("Data file unreadable"), 1);
        EXPECT_EQ(ReadAll(FilePathOf() + ".corrupt-1"), c.content);
        EXPECT_TRUE(Handler::Save(false));
        // Saving the fresh data writes the normal file and leaves the player's old bytes in the
        // set-aside copy.
        EXPECT_EQ(ReadAll(FilePathOf() + ".corrupt-1"), c.content);
        EXPECT_EQ(Restart().coins, 100);
    }
}

TEST_F(DataClassTest, ATopLevelValueThatIsNotAnObjectIsUnreadable) {
    using LenientHandler = DataClassHandler<SaveTest::Lenient>;
    // Each is valid JSON, so parsing succeeds, and Lenient's reader would not complain either; the
    // handler has to check for an object itself.
    for (const char* json : {"[1, 2]", "7", "\"text\"", "true"}) {
        SCOPED_TRACE(json);
        LenientHandler::Unload();
        fs::remove_all(m_Engine.persistentFolder() + "/cache");
        const std::string content = SerializeHelper::JsonToFileText(json, true);
        WriteText(LenientHandler::dataFilePath(), content);
        Ostrel::testing::LogCapture log;
        LenientHandler::Load();
        EXPECT_EQ(LenientHandler::data()->value, 42) << "fresh data, not zeroed";
        EXPECT_EQ(log.Count("Data file unreadable"), 1);
        EXPECT_EQ(ReadAll(LenientHandler::dataFilePath() + ".corrupt-1"), content);
    }
    // The fixture's helpers only deal with PlayerSave, so this handler's static data is released
    // here.
    LenientHandler::Unload();
}

TEST_F(DataClassTest, WhiteSpaceAroundTheEncipheredTextKeepsThePlayersData) {
    for (const char* around : {"\n", "\r\n", " ", "\t"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(around)));
        Handler::Unload();
        fs::remove_all(m_Engine.persistentFolder() + "/cache");
        // The white space goes around the enciphered text, as an editor or a copy might add it,
        // not inside the JSON.
        WriteText(FilePathOf(), std::string(around) + SerializeHelper::JsonToFileText(R"({"coins":7,"items":{"a":[]}})", true) + around);
        Ostrel::testing::LogCapture log;
        Handler::Load();
        // 7 comes from the file; had the text been refused, the fresh value 100 would show.
        EXPECT_EQ(Handler::data()->coins, 7);
        EXPECT_EQ(log.Count("Data file unreadable"), 0);
        EXPECT_FALSE(OnDisk(FilePathOf() + ".corrupt-1"));
    }
}

TEST_F(DataClassTest, AnEmptyFileCountsAsNoDataAndIsOverwritten) {
    WriteText(FilePathOf(), "");
    Ostrel::testing::LogCapture log;
    Handler::Load();
    // Unlike unreadable content, an empty file holds nothing worth keeping, so there is no message
    // and no set-aside copy.
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_TRUE(Handler::Save(false));
    EXPECT_FALSE(OnDisk(FilePathOf() + ".corrupt-1"));
    EXPECT_EQ(SavedJson(), R"({"coins":100,"items":{"a":[]}})");
}

TEST_F(DataClassTest, AnEmptySaveLeftPendingKeepsTheWholeFileAndIsSetAside) {
    Handler::Load();
    Handler::data()->AddCoins(50);
    ASSERT_TRUE(Handler::Save(false));
    // Waits until the 150 coins are in the main file, so no background save is left to touch the
    // files planted below.
    ASSERT_TRUE(OnDisk(FilePathOf()));
    Handler::Unload();
    // What a power cut leaves of a pending file renamed but never synced.
    for (std::string_view suffix : {SafeFile::kPendingSuffix, SafeFile::kSyncingSuffix}) {
        SCOPED_TRACE(std::string(suffix));
        const std::string left = FilePathOf() + std::string(suffix);
        WriteText(left, "");
        Ostrel::testing::LogCapture log;
        // The empty leftover must not win over the complete main file: 150 comes back, not 100.
        EXPECT_EQ(Restart().coins, 150);
        EXPECT_EQ(log.Count("A save left pending is unreadable"), 1);
        EXPECT_FALSE(fs::exists(left));
        Handler::Unload();
    }
    // The set-aside name keeps the pending or syncing suffix, so the two leftovers do not collide
    // and both get number 1.
    EXPECT_TRUE(fs::exists(FilePathOf() + std::string(SafeFile::kPendingSuffix) + ".corrupt-1"));
    EXPECT_TRUE(fs::exists(FilePathOf() + std::string(SafeFile::kSyncingSuffix) + ".corrupt-1"));
}

TEST_F(DataClassTest, ALoadFinishThatThrowsStartsFromEmptyDataOnce) {
    Handler::Load();
    Handler::data()->AddCoins(50);
    ASSERT_TRUE(Handler::Save(false));
    Handler::Unload();
    // The Load above already counted one finish; from here only the calls of the second Load
    // count.
    PlayerSave::s_LoadFinishCalls = 0;
    PlayerSave::s_ThrowOnLoadFinish = 1;
    Ostrel::testing::LogCapture log;
    Handler::Load();
    // The first call sees the loaded 150 coins and throws, the second gets the fresh object and
    // succeeds, which is why coins is 100 below.
    EXPECT_EQ(PlayerSave::s_LoadFinishCalls, 2);
    EXPECT_EQ(Handler::data()->coins, 100);
    EXPECT_EQ(log.Count("bad saved data"), 1);
    // What was saved is kept aside.
    EXPECT_TRUE(OnDisk(FilePathOf() + ".corrupt-1"));
}

TEST_F(DataClassTest, FileNamesComeFromTheClassNameAndTheKey) {
    using Other = DataClassHandler<SaveTest::Unattached>;
    const std::string cache = m_Engine.persistentFolder() + "/cache/";
    EXPECT_EQ(Other::persistentDataPath4Recorder(), cache);
    // Asking by type does not fix the handler's own path, so the key set next still takes effect.
    EXPECT_EQ(Other::GetDataFilePathByType<SaveTest::Unattached>(),
              cache + std::to_string(TextHash::Compute("Corbell.Game.Unattached")));
    Other::SetFileNameKey("_2");
    // The key is appended after the hash. This first request also fixes the path until Unload.
    EXPECT_EQ(Other::dataFilePath(), cache + std::to_string(TextHash::Compute("Corbell.Game.Unattached")) + "_2");
    Other::SetFileNameKey("_3"); // too late: the path is kept
    EXPECT_EQ(Other::dataFilePath(), cache + std::to_string(TextHash::Compute("Corbell.Game.Unattached")) + "_2");
    Other::SetFileNameKey("");

    // A key never moves the file out of the data folder.
    for (const char* key : {"/../../outside", "/x", "\\..\\x", "a/b", "_/../../../etc"}) {
        SCOPED_TRACE(key);
        // Drops the path kept so far; otherwise the key would be ignored as too late and its
        // refusal would not be tested.
        Other::Unload();
        Ostrel::testing::LogCapture log;
        Other::SetFileNameKey(key);
        EXPECT_EQ(log.Count("Data file name key refused"), 1);
        // A refused key is treated as no key: the plain hashed name is used, not a trimmed form of
        // the key.
        EXPECT_EQ(Other::dataFilePath(), cache + std::to_string(TextHash::Compute("Corbell.Game.Unattached")));
    }
    Other::Unload();

    // Turns off both the hashed file name and the enciphered content. The Unload that follows is
    // needed for the path to be worked out again.
    Other::ENCRY = false;
    Other::Unload();
    EXPECT_EQ(Other::dataFilePath(), cache + "Corbell.Game.Unattached");
    // Without a recorder the data is never dirty, so only a forced save writes.
    Other::Load();
    EXPECT_FALSE(Other::Save(false));
    EXPECT_FALSE(OnDisk(Other::dataFilePath()));
    EXPECT_TRUE(Other::Save(true));
    EXPECT_EQ(ReadAll(Other::dataFilePath()), R"({"value":0})");
    // The switch is static, so it is put back for whatever uses this handler later in the process.
    Other::ENCRY = true;
}

TEST(DataRefreshTimeRecorder, GatesByRealTimeSinceStart) {
    Engine::EngineTestScope engine;
    DataRefreshTimeRecorder recorder(300.0f);
    // With nothing recorded yet a refresh is due at once, without waiting out the 300 seconds.
    EXPECT_TRUE(recorder.needRefresh());
    recorder.RecordRefreshTime();
    EXPECT_FALSE(recorder.needRefresh());
    engine.AdvanceSeconds(299.0);
    EXPECT_FALSE(recorder.needRefresh());
    // 299 + 2 = 301 seconds since the record, just past the interval of 300.
    engine.AdvanceSeconds(2.0);
    EXPECT_TRUE(recorder.needRefresh());
    recorder.RecordRefreshTime();
    // Cancels the record made one line earlier, so a refresh is due again with no time passed.
    recorder.Reset();
    EXPECT_TRUE(recorder.needRefresh());
}

TEST(ItemPairHandler, CountsPerItemInListOrder) {
    auto recorder = std::make_shared<DataDirtyRecorder>();
    ItemPairHandler items;
    items.SetDirtyRecorder(recorder);
    // Asking for an unknown id gives 0 without adding a pair or marking the data dirty.
    EXPECT_EQ(items.GetItemCount(4), 0);
    EXPECT_TRUE(items.a.empty());
    EXPECT_FALSE(recorder->GetIsDirty());
    items.AddItemCount(4, 2);
    items.AddItemCount(1, 5);
    // Brings the count to 2 - 2 = 0. The pair stays in the list and keeps its place, so the size
    // below is 2 and id 4 is still first.
    items.AddItemCount(4, -2);
    EXPECT_TRUE(recorder->GetIsDirty());
    ASSERT_EQ(items.a.size(), 2u);
    EXPECT_EQ(items.a[0]->a, 4);
    EXPECT_TRUE(items.GetItemPair(4)->GetIsEmpty());
    EXPECT_EQ(nlohmann::ordered_json(items).dump(), R"({"a":[{"a":4,"b":0},{"a":1,"b":5}]})");

    // Read back, the pairs join the handler's recorder when first looked up.
    ItemPairHandler back = nlohmann::ordered_json::parse(R"({"a":[{"a":9,"b":1},{"a":9,"b":7}]})").get<ItemPairHandler>();
    auto other = std::make_shared<DataDirtyRecorder>();
    // Set after the pairs were read, so they do not have it yet; a change made through a pair
    // reaches it only because the lookup passes it on.
    back.SetDirtyRecorder(other);
    EXPECT_EQ(back.GetItemCount(9), 1); // an id stored twice: the first one counts
    back.GetItemPair(9)->SetItemCount(3);
    EXPECT_TRUE(other->GetIsDirty());
}

} // namespace

TEST(ItemPairHandler, NumbersOutsideTheIntRangeReadAsZero) {
    // A saved file may hold anything; such counts must not reach an int
    // conversion (undefined for out-of-range numbers).
    ItemPairHandler back = nlohmann::ordered_json::parse(
        R"({"a":[{"a":1e40,"b":2},{"a":3,"b":-4.4e48},{"a":5,"b":"x"},{"a":6,"b":2147483648},{"a":7,"b":-2147483648}]})")
                               .get<ItemPairHandler>();
    // A bad number does not drop its pair: all five stay, each with only the bad field set to 0.
    ASSERT_EQ(back.a.size(), 5u);
    // The id 1e40 becomes 0 while the count 2 beside it is kept.
    EXPECT_EQ(back.a[0]->a, 0);
    EXPECT_EQ(back.a[0]->b, 2);
    EXPECT_EQ(back.a[1]->b, 0);
    EXPECT_EQ(back.a[2]->b, 0);
    // 2147483648 is one more than the largest int, so it reads as 0; the smallest int,
    // -2147483648, is still in range and is kept.
    EXPECT_EQ(back.a[3]->b, 0);
    EXPECT_EQ(back.a[4]->b, -2147483648);
}
