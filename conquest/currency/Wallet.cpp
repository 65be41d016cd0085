/*
 * Holds one balance per currency, indexed by the numeric value of ResourceType. Changes to a
 * balance go through ResourceValue::SetValue, which keeps it at zero or above, and then raise
 * Changed; Load is the exception and stays quiet. Spend is the checked way to pay, while Subtract
 * takes what there is without asking.
 */
#include "conquest/currency/Wallet.h"

#include "engine/Engine.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "framework/save/SaveLoad.h"

namespace Tavrin::Gameplay::Currency
{
ENGINE_REGISTER(Wallet, "Tavrin.Gameplay.Currency.Wallet")

void Wallet::BindFields(engine::FieldReader& r)
{
    Super::BindFields(r);
    r.Field("key", key);
    r.Field("slot", slot);
}

void Wallet::Init()
{
    for (int i = 0; i < RESOURCE_TYPE_COUNT; ++i)
    {
        BigNumber zero;
        zero.SetAccurate(); // an amount between 0 and 1 shows "<1"
        resources[size_t(i)] = ResourceValue(ResourceType(i), zero);
    }
    // The callback captures nothing and looks the wallet up when it runs, so it does not hold on
    // to a wallet that is gone.
    Tavrin::Gameplay::SaveLoad::SaveLoad::SetWalletClear([] {
        if (Wallet* w = Wallet::Instance())
            w->Clear();
    });
}

bool Wallet::Active() const { return OwnerPtr() && Owner().ActiveSelf(); }

Tavrin::Gameplay::SaveLoad::SaveData Wallet::GetData()
{
    engine::Value::List amounts;
    for (auto& r : resources)
        amounts.push_back(r.Value().ToSaveValue());
    return Tavrin::Gameplay::SaveLoad::SaveData(key, engine::Value(std::move(amounts)), slot);
}

// Reads everything into a temporary list before touching a balance, so one unreadable entry leaves
// the whole wallet as it was. A null entry counts as zero, entries beyond the known currencies are
// ignored, and a shorter list leaves the remaining balances alone.
void Wallet::Load(const Tavrin::Gameplay::SaveLoad::SaveData& data)
{
    if (data.Data.IsNull())
        return;
    if (!data.Data.IsList())
    {
        engine::Log::Warning("Ignoring a stored wallet that is not a list of amounts");
        return;
    }
    const auto& list = data.Data.AsList();
    std::vector<BigNumber> amounts;
    for (size_t i = 0; i < list.size() && i < size_t(RESOURCE_TYPE_COUNT); ++i)
    {
        if (list[i].IsNull())
        {
            amounts.emplace_back(0.f);
            continue;
        }
        auto n = BigNumber::FromSaveValue(list[i]);
        if (!n)
        {
            engine::Log::Warning("Ignoring a stored wallet whose entry " + std::to_string(i) + " is not an amount");
            return;
        }
        amounts.push_back(std::move(*n));
    }
    for (size_t i = 0; i < amounts.size(); ++i)
    {
        BigNumber n = BigNumber::Copy(amounts[i]); // normalised, text rebuilt
        resources[i].SetValue(std::move(n));
    }
}

void Wallet::Save() { Changed(); }

void Wallet::Set(ResourceType type, BigNumber value)
{
    resources[size_t(type)].SetValue(std::move(value));
    Changed();
}

void Wallet::Add(ResourceType type, const BigNumber& amount)
{
    if (amount <= 0.f)
        return;
    resources[size_t(type)].SetValue(resources[size_t(type)].Value() + amount);
    Changed();
}

// Written as a negated comparison so that NaN is turned away along with zero and negative amounts.
void Wallet::Add(ResourceType type, float amount)
{
    if (!(amount > 0.f))
        return;
    resources[size_t(type)].SetValue(resources[size_t(type)].Value() + amount);
    Changed();
}

// Raises Changed once for the whole batch, even if no entry was positive; the single-amount
// versions stay quiet in that case.
void Wallet::Add(const std::vector<ResourceValue>& values)
{
    for (auto& v : values)
        if (v.Value() > 0.f)
            resources[size_t(v.ResourceType())].SetValue(resources[size_t(v.ResourceType())].Value() + v.Value());
    Changed();
}

// Does not check the balance: taking 5 from 3 leaves 0, because SetValue cuts off the negative
// result. Use Spend when the price must be covered.
void Wallet::Subtract(ResourceType type, const BigNumber& amount)
{
    if (amount <= 0.f)
        return;
    resources[size_t(type)].SetValue(resources[size_t(type)].Value() - amount);
    Changed();
}

void Wallet::Subtract(ResourceType type, float amount)
{
    if (!(amount > 0.f))
        return;
    resources[size_t(type)].SetValue(resources[size_t(type)].Value() - amount);
    Changed();
}

void Wallet::Subtract(const std::vector<ResourceValue>& values)
{
    for (auto& v : values)
        if (v.Value() > 0.f)
            resources[size_t(v.ResourceType())].SetValue(resources[size_t(v.ResourceType())].Value() - v.Value());
    Changed();
}

// A price of zero passes without a look at the balance, and a balance equal to the price is
// enough.
bool Wallet::IsEnough(ResourceType type, const BigNumber& price) const
{
    if (price == 0.f)
        return true;
    return resources[size_t(type)].Value() >= price;
}

bool Wallet::IsEnough(const std::vector<ResourceValue>& values) const
{
    for (auto& v : values)
        if (!(v.Value() == 0.f) && resources[size_t(v.ResourceType())].Value() < v.Value())
            return false;
    return true;
}

// Takes nothing when the balance falls short. A free purchase succeeds without raising Changed,
// since Subtract returns early on zero.
bool Wallet::Spend(ResourceType type, const BigNumber& price)
{
    bool enough = IsEnough(type, price);
    if (enough)
        Subtract(type, price);
    return enough;
}

// The check covers the list before anything is taken, so a refusal leaves the balances untouched
// instead of paying part of the price.
bool Wallet::Spend(const std::vector<ResourceValue>& values)
{
    bool enough = IsEnough(values);
    if (enough)
        Subtract(values);
    return enough;
}

// Puts fresh zero amounts in the slots and raises Changed once, after the last slot is reset, so
// listeners do not find a half-cleared wallet.
void Wallet::Clear()
{
    for (int i = 0; i < RESOURCE_TYPE_COUNT; ++i)
        resources[size_t(i)] = ResourceValue(ResourceType(i), BigNumber(0.f));
    Changed();
}
} // namespace Tavrin::Gameplay::Currency
