// How a table is described to the loader: its file name and its parse
// routine; the application's two lists of such descriptions; the file path of
// a table.
//
// A parse routine never writes the table it parses. It builds fresh contents
// from the file's bytes (on the table worker, or on the caller's thread for a
// synchronous read) and hands back the step that swaps them in; the loader
// runs that step on the main thread once the whole job is done. So the main
// thread never sees a table half written, two jobs that list one table each
// parse into contents of their own, and a parse that fails (it throws) leaves
// the table as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/foundation/data/FileMgr.h"

namespace Ostrel {

// Swaps parsed contents into their table. Main thread (or the synchronous
// reader's thread); run once.
using TableCommit = std::function<void()>;

// Parses a table file's bytes (nothing: the file was found nowhere) into
// fresh contents and returns the swap. `fileName` is the table's file name
// without folder and extension, used in messages. Throws on a failed parse.
using DTableOnParse = std::function<TableCommit(const std::optional<Bytes>& fileData, std::string_view fileName)>;

class TDTableMetaData {
public:
    TDTableMetaData() = default;
    TDTableMetaData(DTableOnParse onParse, std::string tName) : m_OnParse(std::move(onParse)), m_TableName(std::move(tName)) {}

    const DTableOnParse& onParse() const { return m_OnParse; }
    const std::string& tableName() const { return m_TableName; }
    void tableName(std::string name) { m_TableName = std::move(name); }

private:
    DTableOnParse m_OnParse;
    std::string m_TableName;
};

// The application's table lists, empty until it sets them. Main thread.
class TableConfig {
public:
    static const std::vector<TDTableMetaData>& preLoadTableArray() { return PreLoad(); }
    static void preLoadTableArray(std::vector<TDTableMetaData> tables) { PreLoad() = std::move(tables); }
    static const std::vector<TDTableMetaData>& delayLoadTableArray() { return DelayLoad(); }
    static void delayLoadTableArray(std::vector<TDTableMetaData> tables) { DelayLoad() = std::move(tables); }

private:
    static std::vector<TDTableMetaData>& PreLoad() {
        static std::vector<TDTableMetaData> tables;
        return tables;
    }
    static std::vector<TDTableMetaData>& DelayLoad() {
        static std::vector<TDTableMetaData> tables;
        return tables;
    }
};

class TableHelper {
public:
    // "config/" + fileName + ".txt", relative to the file manager's folders,
    // so a downloaded copy wins over the packaged one.
    static std::string GetTableFilePath(std::string_view fileName) {
        std::string path = "config/";
        path.append(fileName);
        path.append(".txt");
        return path;
    }
};

} // namespace Ostrel
