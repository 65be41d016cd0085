// The preference store's file: Preferences::Parse over the whole text, then the store itself
// over the same bytes on disk. Contract: a refusal is a SaveFormatError naming the file (or the
// documented SaveIoError for a newer version); accepted entries are what the store's setters
// could have written, and Serialize gives text that parses to the same entries. The store never
// throws at start: a broken file is set aside and the store starts empty.
#include "engine/storage/Preferences.h"
#include "engine/storage/Json.h"
#include "engine/storage/SaveErrors.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::Text(data, size);
    const std::filesystem::path path = "/fuzz/preferences.json";
    engine::Preferences::Entries entries;
    bool accepted = true;
    try
    {
        entries = engine::Preferences::Parse(text, path);
    }
    catch (const engine::SaveError& e)
    {
        FUZZ_REQUIRE(e.Path() == path, "the error does not name the file: " + std::string(e.what()));
        accepted = false;
    }
    if (accepted)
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

    // The store over the file: it starts (empty when the file is refused) and never throws.
    const auto folder = fuzz::ScratchFolder() / "preferences";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const auto file = engine::Preferences::PathIn(folder);
    fuzz::WriteFile(file, text);
    std::string logged;
    try
    {
        engine::Preferences store(file, [&](const std::string& m) { logged += m; });
        for (const auto& [key, entry] : entries)
            FUZZ_REQUIRE(!accepted || store.HasKey(key), "an accepted entry is missing from the store");
        if (!accepted) FUZZ_REQUIRE(!logged.empty(), "a refused file was not logged");
    }
    catch (const std::exception& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("the store threw at start: ") + e.what());
    }
    return 0;
}
