// The preference store's file: Preferences::Parse over the whole text, then the store itself
// over the same bytes on disk. Contract: a refusal is a SaveFormatError naming the file (or the
// documented SaveVersionError for a newer version); accepted entries are what the store's setters
// could have written, Serialize gives text that parses to the same entries, and the store reads
// the file to the same entries without a complaint.
#include "engine/storage/Preferences.h"
#include "engine/storage/Json.h"
#include "engine/storage/SaveErrors.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

// The game's format name, as it sets it at start (the seeds are the game's files).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::Preferences::FormatName = "globkins-preferences";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    const std::filesystem::path path = "/fuzz/preferences.json";
    engine::Preferences::Entries entries;
    try
    {
        entries = engine::Preferences::Parse(text, path);
    }
    catch (const engine::SaveError& e)
    {
        FUZZ_REQUIRE(e.Path() == path, "the error does not name the file: " + std::string(e.what()));
        FUZZ_REQUIRE(dynamic_cast<const engine::SaveFormatError*>(&e) ||
                         dynamic_cast<const engine::SaveVersionError*>(&e),
                     "a refusal of another kind: " + std::string(e.what()));
        return 0;
    }
    {
        for (const auto& [key, entry] : entries)
        {
            FUZZ_REQUIRE(engine::json::IsValidUtf8(key), "a key that is not UTF-8");
            if (auto* f = std::get_if<float>(&entry))
                FUZZ_REQUIRE(std::isfinite(*f), "a float that is not finite");
            if (auto* s = std::get_if<std::string>(&entry))
                FUZZ_REQUIRE(engine::json::IsValidUtf8(*s), "a string that is not UTF-8");
        }
        const std::string written = engine::Preferences::Serialize(entries);
        engine::Preferences::Entries again;
        try
        {
            again = engine::Preferences::Parse(written, path);
        }
        catch (const engine::SaveError& e)
        {
            fuzz::Fail(__FILE__, __LINE__, std::string("written preferences do not read: ") + e.what());
        }
        FUZZ_REQUIRE(again == entries, "the entries changed through a write and a read:\n" + written);
    }

    // The store over the same file starts with the same entries. (Refused files go through the
    // store's recovery, which copies and syncs files: the storage tests cover it, here it would
    // slow every input down.)
    const auto folder = fuzz::ScratchFolder() / "preferences";
    const auto file = engine::Preferences::PathIn(folder);
    fuzz::WriteFile(file, text);
    try
    {
        engine::Preferences store(file, [](const std::string& m)
                                  { fuzz::Fail(__FILE__, __LINE__, "logged: " + m); });
        for (const auto& [key, entry] : entries)
        {
            FUZZ_REQUIRE(store.HasKey(key), "an accepted entry is missing from the store");
            if (auto* i = std::get_if<int>(&entry))
                FUZZ_REQUIRE(store.GetInt(key, ~*i) == *i, "an int entry differs");
            if (auto* f = std::get_if<float>(&entry))
                FUZZ_REQUIRE(store.GetFloat(key, std::nanf("")) == *f, "a float entry differs");
            if (auto* t = std::get_if<std::string>(&entry))
                FUZZ_REQUIRE(store.GetString(key, *t + "x") == *t, "a string entry differs");
        }
    }
    catch (const std::exception& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("the store threw at start: ") + e.what());
    }
    return 0;
}
