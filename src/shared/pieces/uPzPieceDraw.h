#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uPzColors.h"

class TBitmap32;
struct TPiece;

/// Offset of a piece's shadow from its sprite, right and down.
inline constexpr int kShadowOffset = 4;

/// Decodes the sprite of the piece's rotation into work (sized to it) and blends it onto
/// target with its top-left at (X, Y), weighted by masterAlpha (128 for marked pieces).
/// Nothing is drawn when that rotation has no sprite.
void DrawPieceSprite(TBitmap32 &target, TBitmap32 &work, const TPiece &piece, uint8_t masterAlpha = 255);

/// Makes the sprite of a rotation when it is missing, by turning a sprite the piece has
/// (a piece is made with the sprite of its rotation only; the others are made when it
/// turns to them). Nothing happens for a piece without sprites.
void EnsurePieceSprite(TPiece &piece, int rotation);

/// Decodes the sprite of a rotation into dest (RotatedWidth x RotatedHeight pixels,
/// zero-filled where the code string ends), turning another rotation's sprite when that
/// rotation has none; answers false for a piece without sprites.
bool DecodePieceSprite(const TPiece &piece, int rotation, TColor32 *dest);

/// Keeps the alphas of count shadow pixels (their colour is the grey of the edge shade).
void KeepShadowAlphas(const TColor32 *pixels, size_t count, std::vector<uint8_t> &alphas);

/// Makes the shadow of a rotation when it is missing: the sprite is decoded into the new
/// buffer and blurred there in place, in the grey of the edge shade. Pieces cut at a pixel
/// ratio (tableRatio) are blurred over a window scaled by it, as their cut shadows are. A
/// piece whose shadows the cut left to be made on need (ShadowRadius above 0) has it
/// blurred as its cut would have: the same alphas, from the sprite of that rotation or
/// one turned from another.
void EnsurePieceShadow(TPiece &piece, int rotation, uint8_t edgeShade, double tableRatio = 1);

/// Blends the shadow of the piece's rotation onto target at (X + 4, Y + 4), making it first
/// when it is missing.
void DrawPieceShadow(TBitmap32 &target, TBitmap32 &work, TPiece &piece, uint8_t edgeShade);

/// What DrawPieceSprite draws, without a work bitmap: the code string of the piece's
/// rotation is blended straight onto target with its top-left at (x, y), row segment by
/// row segment, clipped to target's ClipRect; zero runs are skipped. Same pixels.
void BlendPieceSprite(TBitmap32 &target, const TPiece &piece, int x, int y, uint8_t masterAlpha = 255);

/// BlendPieceSprite for any code string of a w x h image (a piece's sprite or a smaller
/// copy of it): blended with its top-left at (x, y), clipped to target's ClipRect.
void BlendCodedSprite(TBitmap32 &target, const uint8_t *code, size_t codeBytes, int w, int h, int x, int y,
                      uint8_t masterAlpha = 255);

/// What DrawPieceShadow draws, straight from the kept shadow buffer: the shadow of the
/// piece's rotation (made first when missing) blended at (x + 4, y + 4).
void BlendPieceShadow(TBitmap32 &target, TPiece &piece, int x, int y, uint8_t edgeShade);

/// The pixel at (x, y) of the sprite of the piece's rotation, read from the code string
/// only as far as that pixel; 0 outside the sprite or where the code string ends.
TColor32 PieceSpritePixel(const TPiece &piece, int x, int y);
