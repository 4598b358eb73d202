// Reading the members of a saved record: each member overwrites its field
// when it has the field's type; a missing member keeps the field as the
// constructor made it; a member of another type keeps it too, with a
// warning that names the record and the member.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace Corbell::Game::SavedJson {

// Text keys to ints, in insertion order (written as a JSON object).
using IntDictionary = nlohmann::ordered_map<std::string, int>;

// Ints go through the framework's range check (Ostrel::JsonInt).
void Read(const nlohmann::ordered_json& j, const char* key, int& field, const char* owner);
void Read(const nlohmann::ordered_json& j, const char* key, bool& field, const char* owner);
void Read(const nlohmann::ordered_json& j, const char* key, std::string& field, const char* owner);
// An object of ints; an entry whose value is no int is dropped with a warning.
void Read(const nlohmann::ordered_json& j, const char* key, IntDictionary& field, const char* owner);

void WarnWrongType(const char* owner, const char* key);

} // namespace Corbell::Game::SavedJson
