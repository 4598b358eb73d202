/*
 * Turns the text cells of the guide tables into argument lists and objects, and keeps the start
 * and finish rules that commands share. BuildCommonParams makes a row's common list, and
 * ProcessParam resolves the "#n" references of a parameter text against such a list. Objects come
 * from the factories by name, while ParamText and ParamObject read finished lists by position.
 * Unknown names and bad references leave empty slots, so the other positions hold.
 */
#include "framework/guide/GuideCore.h"

#include <charconv>

#include "framework/foundation/core/Log.h"
#include "framework/guide/Guide.h"

namespace Ostrel {

namespace {

// Keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece. The
// result has at least one element, which is why callers read parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(sep, begin);
        out.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return out;
}

// "#n" with n a non-negative decimal number; -1 for anything else after "#".
long ReferenceIndex(const std::string& piece) {
    long index = -1;
    const char* first = piece.data() + 1;
    const char* last = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(first, last, index);
    // The whole rest must be the number: "#2" gives 2, while "#2x" is not read to its end and
    // "#-1" is below zero, so both give -1.
    if (first == last || ec != std::errc() || ptr != last || index < 0) return -1;
    return index;
}

} // namespace

// ---- commands ----------------------------------------------------------------
void AbstractGuideCommand::Start() {
    if (m_IsRunning) return;
    // Set before the hook, so a Finish made from inside OnStart takes effect and a nested Start
    // does not.
    m_IsRunning = true;
    OnStart();
}

void AbstractGuideCommand::Finish(bool forceClean) {
    if (!m_IsRunning) return;
    m_IsRunning = false;
    OnFinish(forceClean);
}

void AbstractGuideCommand::FinishStep() {
    if (std::shared_ptr<GuideStep> step = m_GuideStep.lock()) step->OnCommandFinish();
}

// ---- factories -----------------------------------------------------------------
template <class Product>
bool GuideFactory<Product>::RegisterCreator(const std::string& name, Creator creator) {
    if (m_CreatorMap.find(name) != m_CreatorMap.end()) {
        Log::w("Already Add Creator for :" + name);
        return false;
    }
    m_CreatorMap.emplace(name, std::move(creator));
    return true;
}

template <class Product>
std::shared_ptr<Product> GuideFactory<Product>::Create(std::string_view name) const {
    auto it = m_CreatorMap.find(name);
    if (it == m_CreatorMap.end() || !it->second) return nullptr;
    return it->second();
}

// The member templates are defined in this source file, so a factory for another product type
// needs its own line here to link.
template class GuideFactory<AbstractGuideCommand>;
template class GuideFactory<ITrigger>;
template class GuideFactory<IRuntimeParam>;

// ---- parameter texts -------------------------------------------------------------
bool GuideConfigParamProcess::ProcessParam(const std::string& paramMsg, const Args* commonParams, Args& out) {
    out.clear();
    if (paramMsg.empty()) return false;
    for (std::string& piece : Split(paramMsg, ',')) {
        // Without a common list a piece such as "#1" stays plain text.
        if (!commonParams || piece.empty() || piece[0] != '#') {
            out.emplace_back(std::move(piece));
            continue;
        }
        const long index = ReferenceIndex(piece);
        if (index < 0 || static_cast<std::size_t>(index) >= commonParams->size()) {
            Log::w("Invalid Param For Process:" + paramMsg);
            out.emplace_back();
            continue;
        }
        out.push_back((*commonParams)[static_cast<std::size_t>(index)]);
    }
    return true;
}

Args GuideConfigParamProcess::BuildCommonParams(const std::string& common, std::string_view failMessage) {
    Args list;
    for (std::string& piece : Split(common, ';')) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos) {
            list.emplace_back(std::move(piece));
            continue;
        }
        const std::vector<std::string> parts = Split(piece, ':');
        RuntimeParamPtr param = RuntimeParamFactory::S().Create(parts[0]);
        if (!param) {
            Log::e(std::string(failMessage) + parts[0]);
            list.emplace_back();
            continue;
        }
        Args args;
        // The list built so far serves as the common list, so a piece can refer only to earlier
        // ones: in "5;A:#0", A receives "5".
        if (ProcessParam(parts[1], &list, args)) param->SetParam(args);
        list.emplace_back(std::move(param));
    }
    return list;
}

std::vector<GuideConfigParamProcess::Item> GuideConfigParamProcess::SplitList(const std::string& context) {
    std::vector<Item> items;
    for (const std::string& piece : Split(context, ';')) {
        // Empty pieces, as after a trailing ";", are dropped here; BuildCommonParams keeps them
        // because "#n" counts positions.
        if (piece.empty()) continue;
        const std::vector<std::string> parts = Split(piece, ':');
        Item item;
        item.name = parts[0];
        if (parts.size() >= 2) {
            item.param = parts[1];
            item.hasParam = true;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string ParamText(const Args& pv, std::size_t index) {
    if (index >= pv.size()) return {};
    // The pointer form of any_cast yields null for another type, so a runtime parameter or an
    // empty slot reads as empty text.
    if (const auto* text = std::any_cast<std::string>(&pv[index])) return *text;
    return {};
}

RuntimeParamPtr ParamObject(const Args& pv, std::size_t index) {
    if (index >= pv.size()) return nullptr;
    if (const auto* param = std::any_cast<RuntimeParamPtr>(&pv[index])) return *param;
    return nullptr;
}

} // namespace Ostrel
