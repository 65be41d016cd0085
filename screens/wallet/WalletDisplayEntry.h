#pragma once
// A label that shows one currency's amount, with its icon before or after it.
#include "conquest/currency/Currency.h"
#include "engine/ui/Text.h"

#include <string>

namespace Tavrin::Gameplay::Currency
{
class WalletDisplayEntry : public engine::Component
{
    ENGINE_TYPE(WalletDisplayEntry, engine::Component)
public:
    enum class IconPlacement
    {
        Pre = 0,
        Post = 1
    };

    void BindFields(engine::FieldReader& r) override;
    void OnEnable() override;

    // The plain amount when the currency has no asset or the entry shows no icon.
    void Set(const ResourceValue& value);
    // Whether the type names one of the wallet's currencies (it is scene data, read as a number).
    bool HasKnownType() const { return int(CurrencyType) >= 0 && int(CurrencyType) < RESOURCE_TYPE_COUNT; }

    bool _updateOnEnable = true;
    engine::Ref<engine::ui::Text> text;
    std::string _additionalText;
    bool icon = true;
    IconPlacement iconPlacement = IconPlacement::Pre;
    // Serialised as "Type"; the C++ name is taken by the type record.
    ResourceType CurrencyType = ResourceType::Soft;
};
} // namespace Tavrin::Gameplay::Currency
