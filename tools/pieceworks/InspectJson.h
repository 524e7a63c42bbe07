#pragma once

// JSON views of the files pieceworks inspect recognises. Keys are the field names of the
// formats; byte blocks appear as {"size", "sha256"}.

#include <cstdint>
#include <span>
#include <nlohmann/json.hpp>

#include "uAppendedData.h"

class TJigsawProject2;
class TExtJigsawImages;
class TJigsawFile;
class THighScore;
class TMemoryStream;
class TScriptItem;

using TJson = nlohmann::ordered_json;

TJson BlobJson(std::span<const uint8_t> bytes);
TJson BlobJson(const TMemoryStream &stream);
TJson ScriptJson(const TScriptItem &script);
TJson ProjectJson(const TJigsawProject2 &project);
/// The presets and templates of a template block (u32 length and compressed data).
TJson TemplateBlockJson(const TMemoryStream &block);
TJson ExtraImagesJson(const TExtJigsawImages &images);
TJson SavedGameJson(const TJigsawFile &game);
TJson HighScoreJson(const THighScore &scores);
