/*
 * Sets up each chapter's target: PrepareTarget sizes the pattern square and picks a place for it
 * that lies wholly on the board. It draws that square's stones into an image, which glides in from
 * the right and becomes a textured sprite, and then records every place the pattern occurs.
 * SquaresMatch serves both that search and the click test, and the cursor square reads the square
 * sizes and cursor limits set here.
 */
#include "game/target.h"

#include "game/board.h"
#include "gfx/animated.h"
#include "gfx/objects.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "state/game_state.h"

namespace {

constexpr int32_t kRestMargin = 56;
constexpr float kOffScreen = 8.0f;
constexpr float kGlideStep = 4.0f;
constexpr int32_t kGlideInterval = 8;
// Whatever the pattern's size, the picture is shown as large as a 3 x 3 one.
constexpr int32_t kPictureCells = 3;
constexpr int32_t kPictureBackground = PackColour(0x11, 0x11, 0x11);
constexpr int32_t kPictureLines = PackColour(0x33, 0x33, 0x33);

// The largest top-left column or row a square can take and still lie on the board: gridMax 6 with
// patternSize 3 gives 4, and the square then covers columns 4 to 6.
int32_t LargestCorner() { return game.board.gridMax - game.board.patternSize + 1; }

void MeasureSquare() {
    const BoardState& board = game.board;
    TargetState& target = game.target;
    const int32_t corner = LargestCorner();
    target.squareWidth = board.patternSize * board.cellWidth;
    target.squareHeight = board.patternSize * board.cellHeight;
    // The left edge of the rightmost place; the cursor square is clamped to it.
    target.cursorMaxX = board.boardOriginX + board.cellWidth * corner;
    target.cursorMaxY = board.boardOriginY + board.cellHeight * corner;
}

void DrawPictureGrid() {
    const TargetState& target = game.target;
    const int32_t cell = game.board.cellWidth;
    for (int32_t i = 1; i * cell < target.squareWidth; ++i) {
        DrawLine(i * cell, 0, i * cell, target.squareHeight, kPictureLines);
        DrawLine(0, i * cell, target.squareWidth, i * cell, kPictureLines);
    }
}

void DrawPictureStones() {
    const BoardState& board = game.board;
    const TargetState& target = game.target;
    for (int32_t dy = 0; dy < board.patternSize; ++dy) {
        for (int32_t dx = 0; dx < board.patternSize; ++dx) {
            const int32_t stone = board.board[CellIndex(target.targetColumn + dx, target.targetRow + dy)].stone;
            if (stone != 0) DrawImage(stone, dx * board.cellWidth, dy * board.cellHeight);
        }
    }
}

// The picture keeps the grid lines it was drawn with, even if the option
// changes during the chapter.
void DrawTargetPicture() {
    const TargetState& target = game.target;
    // Everything from here to DrawIntoBackBuffer draws into the target image, at coordinates
    // counted from its own 0, 0.
    DrawIntoImage(target.targetImage);
    FillBox(0, 0, target.squareWidth, target.squareHeight, kPictureBackground);
    OutlineBox(0, 0, target.squareWidth, target.squareHeight, kPictureLines);
    if (game.optionRasterlines != 0) DrawPictureGrid();
    DrawPictureStones();
    DrawIntoBackBuffer();
}

void StartTargetMotion() {
    TargetState& target = game.target;
    target.targetRestX = game.surfaceWidth - kRestMargin;
    target.targetRestY = game.surfaceHeight - kRestMargin;
    PresetPulse(target.targetPulse, 255, 4, 8, 128, 255, true);
    GlideValue& glide = target.targetGlide;
    glide.moving = 1;
    // The picture starts 8 px past the right edge and moves 4 px a step toward its rest, 56 px in
    // from the right and bottom.
    glide.x = static_cast<float>(game.surfaceWidth) + kOffScreen;
    glide.y = static_cast<float>(target.targetRestY);
    glide.targetX = static_cast<float>(target.targetRestX);
    glide.targetY = static_cast<float>(target.targetRestY);
    glide.stepX = kGlideStep;
    glide.stepY = kGlideStep;
    glide.interval = kGlideInterval;
}

void MakeTargetSprite() {
    const TargetState& target = game.target;
    // With 32 px cells, a 5-cell pattern of 160 px shrinks to 96 px, and a 2-cell one of 64 px
    // grows to 96 px.
    const int32_t side = kPictureCells * game.board.cellWidth;
    ResizeImage(target.targetImage, side, kPictureCells * game.board.cellHeight);
    CreateSprite(target.targetImage, ImageWidth(target.targetImage), ImageHeight(target.targetImage),
                 kSpriteModeTexture);
    DrawIntoSprite(target.targetImage);
    DrawImage(target.targetImage, 0, 0);
    DrawIntoBackBuffer();
    CreateTexturedSprite(target.targetImage, target.targetImage);
}

// Every place where the pattern occurs, row by row; the target's own place
// is always among them.
void FindMatches() {
    TargetState& target = game.target;
    BoardState& board = game.board;
    const int32_t corner = LargestCorner();
    // -1 means no match yet; each match increments it first, so matches fill cells 0 upward.
    target.lastMatchIndex = -1;
    for (int32_t y = 0; y <= corner; ++y) {
        for (int32_t x = 0; x <= corner; ++x) {
            if (!SquaresMatch(x, y, target.targetColumn, target.targetRow)) continue;
            // Matches are stored in the board cells' match fields in the order they are found, not
            // at the cell they describe; FillCell cleared those fields beforehand.
            StoneCell& entry = board.board[static_cast<size_t>(++target.lastMatchIndex)];
            entry.matchUsed = 1;
            entry.matchColumn = x;
            entry.matchRow = y;
        }
    }
}

}  // namespace

bool SquaresMatch(int32_t p1, int32_t q1, int32_t p2, int32_t q2) {
    const BoardState& board = game.board;
    // Gaps count too, so a 0 must face a 0. Both corners must lie within 0..LargestCorner, as no
    // index is checked.
    for (int32_t dy = 0; dy < board.patternSize; ++dy) {
        for (int32_t dx = 0; dx < board.patternSize; ++dx) {
            if (board.board[CellIndex(p1 + dx, q1 + dy)].stone != board.board[CellIndex(p2 + dx, q2 + dy)].stone) {
                return false;
            }
        }
    }
    return true;
}

// Departure: target-picture-released. The last chapter's target picture is released whole.
// The textured sprite goes too: a picture left behind every chapter would
// hold its number for good and fill the number space over a long game.
void PrepareTarget() {
    TargetState& target = game.target;
    if (target.targetImage != 0) FreeNumber(target.targetImage);
    // This runs before CreateImage, which takes the square's size, and it sets the cursor limits
    // for the new grid.
    MeasureSquare();
    target.targetImage = FirstFreeNumber();
    CreateImage(target.targetImage, target.squareWidth, target.squareHeight);
    const int32_t corner = LargestCorner();
    // RandomInt returns 0 to corner with both ends included, so the square always fits.
    target.targetColumn = RandomInt(corner);
    target.targetRow = RandomInt(corner);
    DrawTargetPicture();
    StartTargetMotion();
    MakeTargetSprite();
    FindMatches();
}
