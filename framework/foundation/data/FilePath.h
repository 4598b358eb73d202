// The application's folders, and cutting names out of paths.
//
//   FilePath::persistentDataPath()        writable folder, ends in "/"
//   FilePath::streamingAssetsPath()       packaged folder, ends in "/"
//   FilePath::persistentDataPath4Res()    persistent + "Res/"       (downloaded copies of packaged files)
//   FilePath::persistentDataPath4Photo()  persistent + "Photos\"    (a folder literally named "Photos\" here)
//   FilePath::persistentDownloadCachePath() persistent + "Download/"
//
// Each path is computed on first use and kept; the last three folders are
// created then. The kept paths are dropped when the engine world is reset
// (tests give every test its own persistent folder), and recomputed on the
// next use. Safe to call from any thread.
//
// Relative names that come from tables or downloads go through PathSafety
// before they are joined to a folder (GetResPathInPersistentOrStream does).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Ostrel {

class FilePath {
public:
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string persistentDataPath4Res();
    static std::string persistentDataPath4Photo();
    static std::string persistentDownloadCachePath();

    // persistentDataPath + subFolder, created when missing; not kept.
    static std::string GetPersistentPath(std::string_view subFolder);

    // persistentDataPath4Res + relativePath when that file exists, else
    // streamingAssetsPath + relativePath (whether or not that one exists).
    // A name with ".." segments or an absolute name gives the empty text.
    static std::string GetResPathInPersistentOrStream(std::string_view relativePath);

    // Removes the last "/" and what follows it, floor times; fewer
    // separators than floor leave the empty text.
    static std::string GetParentDir(std::string_view dir, int floor);

    // Appends the full path of every file (GetFileInFolder) or folder
    // (GetFolderInFolder) named exactly fileName in dirName and, recursively,
    // its sub-folders: first a folder's own matches, then its sub-folders in
    // name order. Null outResult or a missing folder does nothing.
    static void GetFileInFolder(const std::string& dirName, const std::string& fileName,
                                std::vector<std::string>* outResult);
    static void GetFolderInFolder(const std::string& dirName, const std::string& fileName,
                                  std::vector<std::string>* outResult);

    // Forgets the kept paths (also done on every engine world reset).
    static void ResetCache();
};

class PathHelper {
public:
    // The text before the last "." unless that dot is the first character;
    // otherwise the whole name.
    static std::string FileNameWithoutSuffix(std::string_view name);
    // FileNameWithoutSuffix, then the text after the last "/" unless that
    // slash is the first character ("a/b.png" -> "b").
    static std::string FullAssetPath2Name(std::string_view fullPath);
    // The absolute path of the folder holding the file, followed by "/".
    static std::string GetFolderPath(std::string_view filePath);
};

} // namespace Ostrel
