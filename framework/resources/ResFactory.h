// Turns a resource name into a fresh resource object of the right kind.
//
// Name grammar, in the order tried:
//   a name the active package lists list as an asset -> AssetBundleRes (type 0),
//                                                       AssetRes (1), SceneRes (2)
//   a registered prefix, the latest registration first
//     (defaults: "Resources/", "NetImage:", "NetText:", "HotUpdateRes:", "LocalMusic:")
//   anything else: error "Not Find ResCreate For Res:" + name
// Prefixes match the name's beginning exactly (with case).
//
// Kinds of other areas join the defaults' fixed order with a
// ResFactory::DefaultKind object at static initialisation, or register a
// prefix later with RegisterResCreate. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/resources/ResDefine.h"

namespace Ostrel {

class ResFactory {
public:
    using ResCreator = Delegate<IRes*(const std::string&)>;

    class IResCreatorWrap {
    public:
        virtual ~IResCreatorWrap() = default;
        virtual bool CheckResType(const std::string& name) const = 0;
        virtual IRes* CreateRes(const std::string& name) = 0;
    };

    class ResCreatorWrap : public IResCreatorWrap {
    public:
        ResCreatorWrap(std::string key, ResCreator creator) : m_Key(std::move(key)), m_Creator(std::move(creator)) {}
        bool CheckResType(const std::string& name) const override { return name.rfind(m_Key, 0) == 0; }
        IRes* CreateRes(const std::string& name) override { return m_Creator ? m_Creator(name) : nullptr; }
        const std::string& key() const { return m_Key; }

    private:
        std::string m_Key;
        ResCreator m_Creator;
    };

    // Names listed by the asset table: created by their asset type.
    class AssetResCreatorWrap : public IResCreatorWrap {
    public:
        bool CheckResType(const std::string& name) const override;
        IRes* CreateRes(const std::string& name) override;
    };

    // Slots of the default prefixes, registered in this order at first use.
    enum class DefaultSlot : int { Internal = 0, NetImage = 1, NetText = 2, HotUpdate = 3, LocalMusic = 4 };
    // A kind built elsewhere taking its default slot: its prefix creator, its
    // allocator for Create(name, assetType) (code 4 or 5, when it has one)
    // and its pool set-up, run at the factory's first use.
    struct DefaultKind {
        DefaultKind(DefaultSlot slot, std::string key, ResCreator creator, std::function<void()> poolSetup = {});
    };

    static void RegisterResCreate(const std::string& key, const ResCreator& creator);
    static void RegisterResCreateWarp(std::unique_ptr<IResCreatorWrap> wrap);

    static IRes* Create(const std::string& name);
    static IRes* Create(const std::string& name, short assetType);

    // Prefixes in registration order (for inspection).
    static std::vector<std::string> registeredKeys();

private:
    struct State;
    static State& Instance();
};

} // namespace Ostrel
