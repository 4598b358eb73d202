// The base of every asset the packaged "Resources/" loader hands out.
//
// An asset knows the resource path it was loaded from ("UI/Icons/Star") and
// its name (the last segment of that path, "Star"), and carries the name of
// the kind that made it ("texture", "audio", ...). Callers check its class
// with Is<T>() and convert with AssetCast<T>(); a failed conversion gives
// null, never a bad pointer.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Asset {
public:
    virtual ~Asset() = default;

    // Name of the asset: the file name without its folder and suffix.
    const std::string& name() const { return m_Name; }
    void name(std::string value) { m_Name = std::move(value); }

    // Resource path under "Resources/" without suffix; empty for assets made
    // in code.
    const std::string& path() const { return m_Path; }
    void path(std::string value) { m_Path = std::move(value); }

    // Kind name of the loader that produced the asset ("" for code-made ones).
    const std::string& kind() const { return m_Kind; }
    void kind(std::string value) { m_Kind = std::move(value); }

    template <class T>
    bool Is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }

    // A named part of this asset ("star" of a sprite set), reached with the
    // path "UI/Icons#star"; null when there is none. Containers override it.
    virtual std::shared_ptr<Asset> FindSubAsset(std::string_view /*name*/) const { return nullptr; }

protected:
    Asset() = default;
    explicit Asset(std::string name) : m_Name(std::move(name)) {}
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;

private:
    std::string m_Name;
    std::string m_Path;
    std::string m_Kind;
};

using AssetPtr = std::shared_ptr<Asset>;

// Null when the asset is null or of another class.
template <class T>
std::shared_ptr<T> AssetCast(const AssetPtr& asset) {
    return std::dynamic_pointer_cast<T>(asset);
}

} // namespace Engine
