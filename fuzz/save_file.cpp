// The save file: SaveFile::Parse over the whole text. Contract: a refusal is a SaveFormatError
// naming the file (or, for a newer format version, the documented SaveVersionError); an accepted
// document holds values the store could set again, and Serialize gives text that parses to the
// same entries.
#include "engine/storage/Json.h"
#include "engine/storage/SaveFile.h"
#include "fuzz/FuzzSupport.h"

// The game's format name, as it sets it at start (the seeds are the game's files).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    engine::SaveFile::FormatName = "globkins-save";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = "/fuzz/save.json";
    engine::Value::Map entries;
    try
    {
        entries = engine::SaveFile::Parse(fuzz::Text(data, size), path);
    }
    catch (const engine::SaveError& e)
    {
        FUZZ_REQUIRE(e.Path() == path, "the error does not name the file: " + std::string(e.what()));
        FUZZ_REQUIRE(dynamic_cast<const engine::SaveFormatError*>(&e) ||
                         dynamic_cast<const engine::SaveVersionError*>(&e),
                     "a refusal of another kind: " + std::string(e.what()));
        FUZZ_REQUIRE(std::string(e.what()).find(path.string()) != std::string::npos,
                     "the message does not name the file: " + std::string(e.what()));
        return 0;
    }
    for (const auto& [key, value] : entries)
    {
        FUZZ_REQUIRE(engine::json::IsValidUtf8(key), "a key that is not UTF-8");
        try
        {
            engine::json::CheckStorable(value, engine::SaveFile::MaxValueDepth);
        }
        catch (const std::invalid_argument& e)
        {
            fuzz::Fail(__FILE__, __LINE__,
                       "a loaded entry '" + key + "' could not be set again: " + e.what());
        }
    }
    const std::string text = engine::SaveFile::Serialize(entries);
    engine::Value::Map again;
    try
    {
        again = engine::SaveFile::Parse(text, path);
    }
    catch (const engine::SaveError& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("a written document does not read: ") + e.what());
    }
    FUZZ_REQUIRE(again == entries, "the entries changed through a write and a read:\n" + text);
    FUZZ_REQUIRE(engine::SaveFile::Serialize(again) == text, "writing is not stable:\n" + text);
    return 0;
}
