/*
 * Holds the start look of the salon's hair pieces as one compile-time constant; nothing here
 * computes or changes a value. Data is reached in three steps: a style by its number less one,
 * then its front or back block, then the row with the piece's own number. Position is the only
 * key, since a row stores no piece number, so the order of rows and of fields must agree with the
 * code that applies them. For example, piece 12 on the back of style 2 is
 * HairStyleTable[1].back[12], which starts at rotation 126.4, full length and tag 3.
 */
#pragma once
// The salon's three start hair styles, one per look of the girl: a row for every hair piece,
// front pieces 0..81 (four arcs of roots, each from the left over the crown to the right: rows
// 0-30, 31-56, 57-72, 73-81) and back pieces 0..54 (one ring, clockwise from the left side).
// A row is the piece's whole start state, in the order it is applied: rotation, x scale,
// y scale (length), opacity, tag (kind) and colour; the texture follows from the tag.
//
// Style 1 is straight, swept to the left and long on the right; style 2 straight, parted on
// the left and swept to the right, with curls at the parting and short soft curls on the
// right; style 3 curly, full length and parted in the middle.
//
// The rows were written out mechanically from those shapes; hair_style_table_test checks them.

#include <array>

#include "engine/color.h"

namespace hair_style_table {

// Sizes the table's outer array and must equal the number of style blocks written below. A fourth
// block without a change here is rejected by the compiler; a larger count without a new block
// compiles and leaves a style whose rows have zero scale, opacity and tag. Valid style numbers are
// 1 to 3 and the index is one less, so style 3 is read at index 2. Number 0 would give index -1,
// which turns into a huge unsigned value, and std::array's operator[] does not have to check its
// range, so a style number must be valid before it is used as an index.
inline constexpr int kStyleCount = 3;
// The four arcs have 31, 26, 16 and 9 rows, which add up to 82. They lie in one flat array and
// nothing in the code marks where an arc ends, so the values may jump there: in style 1 row 30
// closes the first arc at length 1.0 and row 31 opens the second at 0.46. Code that walks
// neighbouring pieces has to treat rows 30, 56, 72 and 81 as the last of their arcs. A change of
// one arc's length moves the rows of the arcs after it, in all three styles.
inline constexpr int kFrontRows = 82;
// The back rows form one ring with no arc ends, so row 54 is the neighbour of row 0; in style 2
// they hold 185.48 and 187.05, a small step like those around them. Going clockwise from the left,
// the ring passes the top before it reaches the right side, so the low numbers belong to the left
// and top and the highest to the lower part. The count is separate from kFrontRows because front
// and back pieces are each numbered from 0: number 10 exists in both blocks and means two
// different pieces.
inline constexpr int kBackRows = 55;

// An aggregate without constructors or default values, filled purely by position, so the order of
// the fields is part of the table's format. The three floats come first and the two ints after
// them: swapping a rotation with a scale, or an opacity with a tag, still compiles and gives a
// wrong piece, while a float literal in an int field is refused as a narrowing conversion. A new
// field in the middle shifts the meaning of the values after it in 411 rows (3 styles of 137); a
// plain number added at the end is zero in rows that do not name it.
struct HairStyleRow {
    // The values run from 122.71 to 226.81, on both sides of 180, and read as degrees. Above 180 a
    // piece leans to the left and below 180 to the right: style 1, swept to the left, climbs to
    // 226.38 at front row 18, and style 2, swept to the right, falls to 129.06 at front row 39. A
    // parting is a jump across 180 between two neighbours. In style 3 front row 15 has 212.05 and
    // row 16 has 149.79, so the first arc parts between them; the other arcs part after rows 43,
    // 64 and 77.
    float HairRotation;
    // It is 1.0 in each row of the three styles, so no piece starts wider or narrower than its
    // picture, and the styles differ only in rotation, length and tag. The value still has to be
    // written out in each row: the braces fill by position, so leaving it out would put the length
    // into the width and move the values after it up by one field as well.
    float HairScaleX;
    // A factor on the picture's own length, where 1.0 is full; the table goes from 0.36 (style 2,
    // back row 25) to 1.0 and never above it. Style 3 keeps 1.0 throughout, which leaves its shape
    // to rotation and tag. Style 1 shows how a long side is made: in the first front arc the
    // factor grows from 0.41 at row 3 to 1.0 at row 19, drops to 0.64 at row 21 and stays at 1.0
    // from row 22 to row 30; on the back, rows 24 to 49 are full length. A factor of 0 would
    // flatten the piece to nothing.
    float HairScaleY;
    // 255 is fully opaque and each written row has it, so a style starts with no piece hidden or
    // faded. The field is an int, wider than the 0 to 255 an opacity can take, and the struct does
    // not limit it: 256 would compile, and cut down to eight bits it would become 0, which is
    // invisible. The value also tells a written row from one the initializer left out, since the
    // latter has opacity 0.
    int HairOpacity;
    // Takes the values 1, 2 and 3; no written row has 0, so 0 can only come from a row left out of
    // the list. Style 1 uses 1 throughout, the straight kind, and the front of style 3 uses 2
    // throughout, the curly kind. Kind 3 occurs in style 2: at full length beside the parting, as
    // in front row 11, and as the short soft curls at the right end of an arc, as in front rows 26
    // to 30 with lengths from 0.38 to 0.44. Since the texture follows from the tag, a change here
    // also changes the picture.
    int HairTag;
    // Held by value, so a single row can be given another colour without touching its neighbours.
    // Each row names kRowColor, so one edit of that constant recolours all 411 rows. Its three
    // channels are equal at 30 out of 255, which makes a neutral, nearly black grey. Colour plays
    // no part in telling the styles apart; they are distinguished by rotation, length and tag
    // alone.
    engine::Color3B HairColor;
};

// Joins the two blocks of one style, 82 front rows and 55 back rows, 137 in all. The initializer
// fills the front first and the back second, so the blocks must be written in that order.
// Exchanging them does not pass unseen: 82 rows do not fit the back array and the compiler refuses
// them. Both arrays are stored inside the struct, without pointers, so the table is one constant
// block that needs no set-up or release at run time. Copying a HairStyle copies its 137 rows; a
// const reference to the table's element avoids that.
struct HairStyle {
    // The index is the piece number, and the number in the comment after each row is only a
    // reader's aid. If a row is deleted, the later ones move up by one, the code still compiles
    // and row 81 is left with zeros, a piece with no size and no opacity. An extra row is refused
    // by the compiler. Style 2 shows why position matters: its parting lies after rows 9, 38 and
    // 59 in the first three arcs, where the rotation drops from about 190 to between 129 and 137,
    // and the fourth arc starts to the right of it at 138.42.
    std::array<HairStyleRow, kFrontRows> front;
    // Follows the same rule as the front rows, with row 54 the one left at zero when a row is
    // missing. The partings have their own row numbers here: style 2 goes from 181.4 at row 10 to
    // 122.71 at row 11, and style 3 from 195.26 at row 16 to 144.69 at row 17. Style 1 has no such
    // jump; its rotation climbs from 177.91 at row 4 to 226.81 at row 20 and falls back to 176.0
    // at row 24, where full length begins. Moving a parting therefore means editing both blocks,
    // each at its own rows.
    std::array<HairStyleRow, kBackRows> back;
};

// Every row's colour: the natural hair colour.
inline constexpr engine::Color3B kRowColor{30, 30, 30};

// Style s (1..3) at index s - 1.
inline constexpr std::array<HairStyle, kStyleCount> HairStyleTable{{
    // Style 1.
    {
        // Front pieces.
        {{
            {178.39f, 1.0f, 0.45f, 255, 1, kRowColor},  // 0
            {180.52f, 1.0f, 0.43f, 255, 1, kRowColor},  // 1
            {183.04f, 1.0f, 0.41f, 255, 1, kRowColor},  // 2
            {185.27f, 1.0f, 0.41f, 255, 1, kRowColor},  // 3
            {187.66f, 1.0f, 0.44f, 255, 1, kRowColor},  // 4
            {189.95f, 1.0f, 0.47f, 255, 1, kRowColor},  // 5
            {191.83f, 1.0f, 0.5f, 255, 1, kRowColor},  // 6
            {193.71f, 1.0f, 0.53f, 255, 1, kRowColor},  // 7
            {195.64f, 1.0f, 0.56f, 255, 1, kRowColor},  // 8
            {197.86f, 1.0f, 0.59f, 255, 1, kRowColor},  // 9
            {200.42f, 1.0f, 0.62f, 255, 1, kRowColor},  // 10
            {203.65f, 1.0f, 0.66f, 255, 1, kRowColor},  // 11
            {206.89f, 1.0f, 0.71f, 255, 1, kRowColor},  // 12
            {210.12f, 1.0f, 0.75f, 255, 1, kRowColor},  // 13
            {213.36f, 1.0f, 0.79f, 255, 1, kRowColor},  // 14
            {216.59f, 1.0f, 0.83f, 255, 1, kRowColor},  // 15
            {219.83f, 1.0f, 0.88f, 255, 1, kRowColor},  // 16
            {223.06f, 1.0f, 0.92f, 255, 1, kRowColor},  // 17
            {226.38f, 1.0f, 0.94f, 255, 1, kRowColor},  // 18
            {214.61f, 1.0f, 1.0f, 255, 1, kRowColor},  // 19
            {200.25f, 1.0f, 0.78f, 255, 1, kRowColor},  // 20
            {186.42f, 1.0f, 0.64f, 255, 1, kRowColor},  // 21
            {181.97f, 1.0f, 1.0f, 255, 1, kRowColor},  // 22
            {178.62f, 1.0f, 1.0f, 255, 1, kRowColor},  // 23
            {175.31f, 1.0f, 1.0f, 255, 1, kRowColor},  // 24
            {172.48f, 1.0f, 1.0f, 255, 1, kRowColor},  // 25
            {169.89f, 1.0f, 1.0f, 255, 1, kRowColor},  // 26
            {171.23f, 1.0f, 1.0f, 255, 1, kRowColor},  // 27
            {173.54f, 1.0f, 1.0f, 255, 1, kRowColor},  // 28
            {175.86f, 1.0f, 1.0f, 255, 1, kRowColor},  // 29
            {177.41f, 1.0f, 1.0f, 255, 1, kRowColor},  // 30
            {178.33f, 1.0f, 0.46f, 255, 1, kRowColor},  // 31
            {181.07f, 1.0f, 0.48f, 255, 1, kRowColor},  // 32
            {183.92f, 1.0f, 0.5f, 255, 1, kRowColor},  // 33
            {186.45f, 1.0f, 0.52f, 255, 1, kRowColor},  // 34
            {188.81f, 1.0f, 0.54f, 255, 1, kRowColor},  // 35
            {191.26f, 1.0f, 0.56f, 255, 1, kRowColor},  // 36
            {193.58f, 1.0f, 0.58f, 255, 1, kRowColor},  // 37
            {196.74f, 1.0f, 0.61f, 255, 1, kRowColor},  // 38
            {200.37f, 1.0f, 0.66f, 255, 1, kRowColor},  // 39
            {204.0f, 1.0f, 0.71f, 255, 1, kRowColor},  // 40
            {207.63f, 1.0f, 0.76f, 255, 1, kRowColor},  // 41
            {211.26f, 1.0f, 0.8f, 255, 1, kRowColor},  // 42
            {214.89f, 1.0f, 0.85f, 255, 1, kRowColor},  // 43
            {218.52f, 1.0f, 0.9f, 255, 1, kRowColor},  // 44
            {222.15f, 1.0f, 0.95f, 255, 1, kRowColor},  // 45
            {225.23f, 1.0f, 1.0f, 255, 1, kRowColor},  // 46
            {218.04f, 1.0f, 0.82f, 255, 1, kRowColor},  // 47
            {208.77f, 1.0f, 0.71f, 255, 1, kRowColor},  // 48
            {198.36f, 1.0f, 0.61f, 255, 1, kRowColor},  // 49
            {187.52f, 1.0f, 0.52f, 255, 1, kRowColor},  // 50
            {181.35f, 1.0f, 1.0f, 255, 1, kRowColor},  // 51
            {177.84f, 1.0f, 1.0f, 255, 1, kRowColor},  // 52
            {174.62f, 1.0f, 1.0f, 255, 1, kRowColor},  // 53
            {172.9f, 1.0f, 1.0f, 255, 1, kRowColor},  // 54
            {175.18f, 1.0f, 1.0f, 255, 1, kRowColor},  // 55
            {178.05f, 1.0f, 1.0f, 255, 1, kRowColor},  // 56
            {179.64f, 1.0f, 0.55f, 255, 1, kRowColor},  // 57
            {197.86f, 1.0f, 0.59f, 255, 1, kRowColor},  // 58
            {200.12f, 1.0f, 0.63f, 255, 1, kRowColor},  // 59
            {203.4f, 1.0f, 0.68f, 255, 1, kRowColor},  // 60
            {206.69f, 1.0f, 0.73f, 255, 1, kRowColor},  // 61
            {209.98f, 1.0f, 0.78f, 255, 1, kRowColor},  // 62
            {213.26f, 1.0f, 0.83f, 255, 1, kRowColor},  // 63
            {216.54f, 1.0f, 0.88f, 255, 1, kRowColor},  // 64
            {219.83f, 1.0f, 0.93f, 255, 1, kRowColor},  // 65
            {222.74f, 1.0f, 1.0f, 255, 1, kRowColor},  // 66
            {225.5f, 1.0f, 1.0f, 255, 1, kRowColor},  // 67
            {217.36f, 1.0f, 0.79f, 255, 1, kRowColor},  // 68
            {207.18f, 1.0f, 0.68f, 255, 1, kRowColor},  // 69
            {196.94f, 1.0f, 0.59f, 255, 1, kRowColor},  // 70
            {188.27f, 1.0f, 0.53f, 255, 1, kRowColor},  // 71
            {180.86f, 1.0f, 1.0f, 255, 1, kRowColor},  // 72
            {199.38f, 1.0f, 0.62f, 255, 1, kRowColor},  // 73
            {204.44f, 1.0f, 0.68f, 255, 1, kRowColor},  // 74
            {209.5f, 1.0f, 0.75f, 255, 1, kRowColor},  // 75
            {214.56f, 1.0f, 0.82f, 255, 1, kRowColor},  // 76
            {219.62f, 1.0f, 0.88f, 255, 1, kRowColor},  // 77
            {222.47f, 1.0f, 1.0f, 255, 1, kRowColor},  // 78
            {225.0f, 1.0f, 0.9f, 255, 1, kRowColor},  // 79
            {213.36f, 1.0f, 0.72f, 255, 1, kRowColor},  // 80
            {202.62f, 1.0f, 0.56f, 255, 1, kRowColor},  // 81
        }},
        // Back pieces.
        {{
            {189.51f, 1.0f, 0.57f, 255, 1, kRowColor},  // 0
            {186.2f, 1.0f, 0.49f, 255, 1, kRowColor},  // 1
            {183.51f, 1.0f, 0.42f, 255, 1, kRowColor},  // 2
            {180.66f, 1.0f, 0.42f, 255, 1, kRowColor},  // 3
            {177.91f, 1.0f, 0.42f, 255, 1, kRowColor},  // 4
            {180.83f, 1.0f, 0.44f, 255, 1, kRowColor},  // 5
            {184.1f, 1.0f, 0.46f, 255, 1, kRowColor},  // 6
            {188.35f, 1.0f, 0.49f, 255, 1, kRowColor},  // 7
            {192.6f, 1.0f, 0.51f, 255, 1, kRowColor},  // 8
            {196.32f, 1.0f, 0.54f, 255, 1, kRowColor},  // 9
            {199.84f, 1.0f, 0.56f, 255, 1, kRowColor},  // 10
            {202.53f, 1.0f, 0.6f, 255, 1, kRowColor},  // 11
            {205.25f, 1.0f, 0.64f, 255, 1, kRowColor},  // 12
            {207.97f, 1.0f, 0.69f, 255, 1, kRowColor},  // 13
            {210.69f, 1.0f, 0.73f, 255, 1, kRowColor},  // 14
            {213.42f, 1.0f, 0.78f, 255, 1, kRowColor},  // 15
            {216.14f, 1.0f, 0.82f, 255, 1, kRowColor},  // 16
            {218.86f, 1.0f, 0.86f, 255, 1, kRowColor},  // 17
            {221.58f, 1.0f, 0.91f, 255, 1, kRowColor},  // 18
            {224.3f, 1.0f, 0.95f, 255, 1, kRowColor},  // 19
            {226.81f, 1.0f, 1.0f, 255, 1, kRowColor},  // 20
            {214.36f, 1.0f, 0.82f, 255, 1, kRowColor},  // 21
            {201.7f, 1.0f, 0.66f, 255, 1, kRowColor},  // 22
            {188.9f, 1.0f, 0.52f, 255, 1, kRowColor},  // 23
            {176.0f, 1.0f, 1.0f, 255, 1, kRowColor},  // 24
            {174.21f, 1.0f, 1.0f, 255, 1, kRowColor},  // 25
            {172.35f, 1.0f, 1.0f, 255, 1, kRowColor},  // 26
            {170.62f, 1.0f, 1.0f, 255, 1, kRowColor},  // 27
            {169.72f, 1.0f, 1.0f, 255, 1, kRowColor},  // 28
            {171.69f, 1.0f, 1.0f, 255, 1, kRowColor},  // 29
            {173.66f, 1.0f, 1.0f, 255, 1, kRowColor},  // 30
            {175.63f, 1.0f, 1.0f, 255, 1, kRowColor},  // 31
            {177.6f, 1.0f, 1.0f, 255, 1, kRowColor},  // 32
            {179.57f, 1.0f, 1.0f, 255, 1, kRowColor},  // 33
            {179.62f, 1.0f, 1.0f, 255, 1, kRowColor},  // 34
            {181.59f, 1.0f, 1.0f, 255, 1, kRowColor},  // 35
            {183.56f, 1.0f, 1.0f, 255, 1, kRowColor},  // 36
            {185.53f, 1.0f, 1.0f, 255, 1, kRowColor},  // 37
            {187.5f, 1.0f, 1.0f, 255, 1, kRowColor},  // 38
            {189.47f, 1.0f, 1.0f, 255, 1, kRowColor},  // 39
            {191.43f, 1.0f, 1.0f, 255, 1, kRowColor},  // 40
            {194.28f, 1.0f, 1.0f, 255, 1, kRowColor},  // 41
            {196.24f, 1.0f, 1.0f, 255, 1, kRowColor},  // 42
            {198.2f, 1.0f, 1.0f, 255, 1, kRowColor},  // 43
            {200.16f, 1.0f, 1.0f, 255, 1, kRowColor},  // 44
            {202.12f, 1.0f, 1.0f, 255, 1, kRowColor},  // 45
            {204.08f, 1.0f, 1.0f, 255, 1, kRowColor},  // 46
            {206.04f, 1.0f, 1.0f, 255, 1, kRowColor},  // 47
            {208.0f, 1.0f, 1.0f, 255, 1, kRowColor},  // 48
            {202.66f, 1.0f, 1.0f, 255, 1, kRowColor},  // 49
            {196.78f, 1.0f, 0.81f, 255, 1, kRowColor},  // 50
            {195.1f, 1.0f, 0.73f, 255, 1, kRowColor},  // 51
            {191.2f, 1.0f, 0.63f, 255, 1, kRowColor},  // 52
            {187.66f, 1.0f, 0.58f, 255, 1, kRowColor},  // 53
            {193.53f, 1.0f, 0.53f, 255, 1, kRowColor},  // 54
        }},
    },
    // Style 2.
    {
        // Front pieces.
        {{
            {188.22f, 1.0f, 1.0f, 255, 1, kRowColor},  // 0
            {189.1f, 1.0f, 1.0f, 255, 1, kRowColor},  // 1
            {189.87f, 1.0f, 1.0f, 255, 1, kRowColor},  // 2
            {190.45f, 1.0f, 1.0f, 255, 1, kRowColor},  // 3
            {191.02f, 1.0f, 1.0f, 255, 1, kRowColor},  // 4
            {191.46f, 1.0f, 1.0f, 255, 1, kRowColor},  // 5
            {191.1f, 1.0f, 1.0f, 255, 1, kRowColor},  // 6
            {190.66f, 1.0f, 1.0f, 255, 1, kRowColor},  // 7
            {190.3f, 1.0f, 1.0f, 255, 1, kRowColor},  // 8
            {190.1f, 1.0f, 1.0f, 255, 1, kRowColor},  // 9
            {130.16f, 1.0f, 1.0f, 255, 2, kRowColor},  // 10
            {133.52f, 1.0f, 1.0f, 255, 3, kRowColor},  // 11
            {133.24f, 1.0f, 0.96f, 255, 1, kRowColor},  // 12
            {135.71f, 1.0f, 0.9f, 255, 1, kRowColor},  // 13
            {138.17f, 1.0f, 0.85f, 255, 1, kRowColor},  // 14
            {137.7f, 1.0f, 0.8f, 255, 1, kRowColor},  // 15
            {143.1f, 1.0f, 0.74f, 255, 1, kRowColor},  // 16
            {145.57f, 1.0f, 0.68f, 255, 1, kRowColor},  // 17
            {148.04f, 1.0f, 0.63f, 255, 1, kRowColor},  // 18
            {147.57f, 1.0f, 0.58f, 255, 1, kRowColor},  // 19
            {152.97f, 1.0f, 0.52f, 255, 1, kRowColor},  // 20
            {155.44f, 1.0f, 0.46f, 255, 1, kRowColor},  // 21
            {157.9f, 1.0f, 0.41f, 255, 1, kRowColor},  // 22
            {162.18f, 1.0f, 0.37f, 255, 1, kRowColor},  // 23
            {159.9f, 1.0f, 0.37f, 255, 1, kRowColor},  // 24
            {165.3f, 1.0f, 0.39f, 255, 1, kRowColor},  // 25
            {164.67f, 1.0f, 0.44f, 255, 3, kRowColor},  // 26
            {168.93f, 1.0f, 0.42f, 255, 3, kRowColor},  // 27
            {173.41f, 1.0f, 0.4f, 255, 3, kRowColor},  // 28
            {177.85f, 1.0f, 0.38f, 255, 3, kRowColor},  // 29
            {182.47f, 1.0f, 0.39f, 255, 3, kRowColor},  // 30
            {186.34f, 1.0f, 1.0f, 255, 1, kRowColor},  // 31
            {187.2f, 1.0f, 1.0f, 255, 1, kRowColor},  // 32
            {188.05f, 1.0f, 1.0f, 255, 1, kRowColor},  // 33
            {188.71f, 1.0f, 1.0f, 255, 1, kRowColor},  // 34
            {189.16f, 1.0f, 1.0f, 255, 1, kRowColor},  // 35
            {188.43f, 1.0f, 1.0f, 255, 1, kRowColor},  // 36
            {187.92f, 1.0f, 1.0f, 255, 1, kRowColor},  // 37
            {187.13f, 1.0f, 1.0f, 255, 2, kRowColor},  // 38
            {129.06f, 1.0f, 1.0f, 255, 2, kRowColor},  // 39
            {131.84f, 1.0f, 1.0f, 255, 3, kRowColor},  // 40
            {134.2f, 1.0f, 1.0f, 255, 1, kRowColor},  // 41
            {135.6f, 1.0f, 0.86f, 255, 1, kRowColor},  // 42
            {138.53f, 1.0f, 0.81f, 255, 1, kRowColor},  // 43
            {141.46f, 1.0f, 0.75f, 255, 1, kRowColor},  // 44
            {144.39f, 1.0f, 0.7f, 255, 1, kRowColor},  // 45
            {143.92f, 1.0f, 0.65f, 255, 1, kRowColor},  // 46
            {150.25f, 1.0f, 0.6f, 255, 1, kRowColor},  // 47
            {153.18f, 1.0f, 0.54f, 255, 1, kRowColor},  // 48
            {156.11f, 1.0f, 0.49f, 255, 1, kRowColor},  // 49
            {155.64f, 1.0f, 0.47f, 255, 1, kRowColor},  // 50
            {161.97f, 1.0f, 0.45f, 255, 1, kRowColor},  // 51
            {164.9f, 1.0f, 0.47f, 255, 1, kRowColor},  // 52
            {167.35f, 1.0f, 0.43f, 255, 3, kRowColor},  // 53
            {171.6f, 1.0f, 0.41f, 255, 3, kRowColor},  // 54
            {175.92f, 1.0f, 0.4f, 255, 3, kRowColor},  // 55
            {179.48f, 1.0f, 0.42f, 255, 3, kRowColor},  // 56
            {183.6f, 1.0f, 1.0f, 255, 1, kRowColor},  // 57
            {180.4f, 1.0f, 1.0f, 255, 1, kRowColor},  // 58
            {189.27f, 1.0f, 1.0f, 255, 2, kRowColor},  // 59
            {136.31f, 1.0f, 1.0f, 255, 2, kRowColor},  // 60
            {134.92f, 1.0f, 1.0f, 255, 2, kRowColor},  // 61
            {137.21f, 1.0f, 1.0f, 255, 3, kRowColor},  // 62
            {138.5f, 1.0f, 1.0f, 255, 1, kRowColor},  // 63
            {140.33f, 1.0f, 0.85f, 255, 1, kRowColor},  // 64
            {144.2f, 1.0f, 0.8f, 255, 1, kRowColor},  // 65
            {148.07f, 1.0f, 0.76f, 255, 1, kRowColor},  // 66
            {151.94f, 1.0f, 0.71f, 255, 1, kRowColor},  // 67
            {151.47f, 1.0f, 0.66f, 255, 1, kRowColor},  // 68
            {159.67f, 1.0f, 0.62f, 255, 1, kRowColor},  // 69
            {163.54f, 1.0f, 0.57f, 255, 1, kRowColor},  // 70
            {167.41f, 1.0f, 0.53f, 255, 1, kRowColor},  // 71
            {171.28f, 1.0f, 0.48f, 255, 1, kRowColor},  // 72
            {138.42f, 1.0f, 1.0f, 255, 2, kRowColor},  // 73
            {141.63f, 1.0f, 1.0f, 255, 2, kRowColor},  // 74
            {144.2f, 1.0f, 1.0f, 255, 3, kRowColor},  // 75
            {147.08f, 1.0f, 1.0f, 255, 3, kRowColor},  // 76
            {150.29f, 1.0f, 0.89f, 255, 1, kRowColor},  // 77
            {145.9f, 1.0f, 0.82f, 255, 1, kRowColor},  // 78
            {144.53f, 1.0f, 0.74f, 255, 1, kRowColor},  // 79
            {142.25f, 1.0f, 0.66f, 255, 1, kRowColor},  // 80
            {149.53f, 1.0f, 0.59f, 255, 1, kRowColor},  // 81
        }},
        // Back pieces.
        {{
            {187.05f, 1.0f, 1.0f, 255, 1, kRowColor},  // 0
            {188.3f, 1.0f, 1.0f, 255, 1, kRowColor},  // 1
            {189.4f, 1.0f, 1.0f, 255, 1, kRowColor},  // 2
            {190.2f, 1.0f, 1.0f, 255, 1, kRowColor},  // 3
            {190.8f, 1.0f, 1.0f, 255, 1, kRowColor},  // 4
            {191.06f, 1.0f, 1.0f, 255, 1, kRowColor},  // 5
            {190.5f, 1.0f, 1.0f, 255, 1, kRowColor},  // 6
            {189.1f, 1.0f, 1.0f, 255, 1, kRowColor},  // 7
            {186.9f, 1.0f, 1.0f, 255, 1, kRowColor},  // 8
            {184.2f, 1.0f, 1.0f, 255, 1, kRowColor},  // 9
            {181.4f, 1.0f, 1.0f, 255, 1, kRowColor},  // 10
            {122.71f, 1.0f, 1.0f, 255, 2, kRowColor},  // 11
            {126.4f, 1.0f, 1.0f, 255, 3, kRowColor},  // 12
            {133.9f, 1.0f, 1.0f, 255, 1, kRowColor},  // 13
            {134.12f, 1.0f, 0.87f, 255, 1, kRowColor},  // 14
            {136.71f, 1.0f, 0.82f, 255, 1, kRowColor},  // 15
            {139.3f, 1.0f, 0.78f, 255, 1, kRowColor},  // 16
            {141.89f, 1.0f, 0.74f, 255, 1, kRowColor},  // 17
            {141.42f, 1.0f, 0.69f, 255, 1, kRowColor},  // 18
            {147.07f, 1.0f, 0.64f, 255, 1, kRowColor},  // 19
            {149.66f, 1.0f, 0.6f, 255, 1, kRowColor},  // 20
            {152.26f, 1.0f, 0.56f, 255, 1, kRowColor},  // 21
            {154.85f, 1.0f, 0.51f, 255, 1, kRowColor},  // 22
            {154.38f, 1.0f, 0.46f, 255, 1, kRowColor},  // 23
            {160.03f, 1.0f, 0.42f, 255, 1, kRowColor},  // 24
            {161.09f, 1.0f, 0.36f, 255, 1, kRowColor},  // 25
            {165.21f, 1.0f, 0.39f, 255, 1, kRowColor},  // 26
            {167.8f, 1.0f, 0.39f, 255, 1, kRowColor},  // 27
            {158.0f, 1.0f, 0.38f, 255, 3, kRowColor},  // 28
            {161.27f, 1.0f, 0.4f, 255, 3, kRowColor},  // 29
            {164.5f, 1.0f, 0.41f, 255, 3, kRowColor},  // 30
            {167.81f, 1.0f, 0.43f, 255, 3, kRowColor},  // 31
            {170.36f, 1.0f, 0.44f, 255, 1, kRowColor},  // 32
            {173.2f, 1.0f, 0.46f, 255, 3, kRowColor},  // 33
            {175.94f, 1.0f, 0.47f, 255, 3, kRowColor},  // 34
            {178.52f, 1.0f, 0.49f, 255, 3, kRowColor},  // 35
            {181.07f, 1.0f, 0.5f, 255, 3, kRowColor},  // 36
            {183.74f, 1.0f, 0.51f, 255, 3, kRowColor},  // 37
            {182.1f, 1.0f, 0.52f, 255, 1, kRowColor},  // 38
            {180.35f, 1.0f, 0.53f, 255, 3, kRowColor},  // 39
            {178.6f, 1.0f, 0.54f, 255, 3, kRowColor},  // 40
            {172.43f, 1.0f, 0.55f, 255, 1, kRowColor},  // 41
            {166.05f, 1.0f, 0.54f, 255, 1, kRowColor},  // 42
            {161.34f, 1.0f, 1.0f, 255, 1, kRowColor},  // 43
            {163.58f, 1.0f, 1.0f, 255, 1, kRowColor},  // 44
            {165.82f, 1.0f, 1.0f, 255, 1, kRowColor},  // 45
            {168.06f, 1.0f, 1.0f, 255, 1, kRowColor},  // 46
            {169.38f, 1.0f, 1.0f, 255, 1, kRowColor},  // 47
            {171.62f, 1.0f, 1.0f, 255, 1, kRowColor},  // 48
            {173.86f, 1.0f, 1.0f, 255, 1, kRowColor},  // 49
            {176.1f, 1.0f, 1.0f, 255, 1, kRowColor},  // 50
            {178.34f, 1.0f, 1.0f, 255, 1, kRowColor},  // 51
            {181.01f, 1.0f, 1.0f, 255, 1, kRowColor},  // 52
            {183.25f, 1.0f, 1.0f, 255, 1, kRowColor},  // 53
            {185.48f, 1.0f, 1.0f, 255, 1, kRowColor},  // 54
        }},
    },
    // Style 3.
    {
        // Front pieces.
        {{
            {187.0f, 1.0f, 1.0f, 255, 2, kRowColor},  // 0
            {188.67f, 1.0f, 1.0f, 255, 2, kRowColor},  // 1
            {190.34f, 1.0f, 1.0f, 255, 2, kRowColor},  // 2
            {192.01f, 1.0f, 1.0f, 255, 2, kRowColor},  // 3
            {193.68f, 1.0f, 1.0f, 255, 2, kRowColor},  // 4
            {195.35f, 1.0f, 1.0f, 255, 2, kRowColor},  // 5
            {197.02f, 1.0f, 1.0f, 255, 2, kRowColor},  // 6
            {198.69f, 1.0f, 1.0f, 255, 2, kRowColor},  // 7
            {200.36f, 1.0f, 1.0f, 255, 2, kRowColor},  // 8
            {202.03f, 1.0f, 1.0f, 255, 2, kRowColor},  // 9
            {203.7f, 1.0f, 1.0f, 255, 2, kRowColor},  // 10
            {205.37f, 1.0f, 1.0f, 255, 2, kRowColor},  // 11
            {207.04f, 1.0f, 1.0f, 255, 2, kRowColor},  // 12
            {208.71f, 1.0f, 1.0f, 255, 2, kRowColor},  // 13
            {210.38f, 1.0f, 1.0f, 255, 2, kRowColor},  // 14
            {212.05f, 1.0f, 1.0f, 255, 2, kRowColor},  // 15
            {149.79f, 1.0f, 1.0f, 255, 2, kRowColor},  // 16
            {151.43f, 1.0f, 1.0f, 255, 2, kRowColor},  // 17
            {153.08f, 1.0f, 1.0f, 255, 2, kRowColor},  // 18
            {154.72f, 1.0f, 1.0f, 255, 2, kRowColor},  // 19
            {156.36f, 1.0f, 1.0f, 255, 2, kRowColor},  // 20
            {158.0f, 1.0f, 1.0f, 255, 2, kRowColor},  // 21
            {159.65f, 1.0f, 1.0f, 255, 2, kRowColor},  // 22
            {161.29f, 1.0f, 1.0f, 255, 2, kRowColor},  // 23
            {162.93f, 1.0f, 1.0f, 255, 2, kRowColor},  // 24
            {164.58f, 1.0f, 1.0f, 255, 2, kRowColor},  // 25
            {166.22f, 1.0f, 1.0f, 255, 2, kRowColor},  // 26
            {167.86f, 1.0f, 1.0f, 255, 2, kRowColor},  // 27
            {169.5f, 1.0f, 1.0f, 255, 2, kRowColor},  // 28
            {171.15f, 1.0f, 1.0f, 255, 2, kRowColor},  // 29
            {172.79f, 1.0f, 1.0f, 255, 2, kRowColor},  // 30
            {185.71f, 1.0f, 1.0f, 255, 2, kRowColor},  // 31
            {188.12f, 1.0f, 1.0f, 255, 2, kRowColor},  // 32
            {190.52f, 1.0f, 1.0f, 255, 2, kRowColor},  // 33
            {192.93f, 1.0f, 1.0f, 255, 2, kRowColor},  // 34
            {195.34f, 1.0f, 1.0f, 255, 2, kRowColor},  // 35
            {197.75f, 1.0f, 1.0f, 255, 2, kRowColor},  // 36
            {200.16f, 1.0f, 1.0f, 255, 2, kRowColor},  // 37
            {202.56f, 1.0f, 1.0f, 255, 2, kRowColor},  // 38
            {204.97f, 1.0f, 1.0f, 255, 2, kRowColor},  // 39
            {207.38f, 1.0f, 1.0f, 255, 2, kRowColor},  // 40
            {209.78f, 1.0f, 1.0f, 255, 2, kRowColor},  // 41
            {212.19f, 1.0f, 1.0f, 255, 2, kRowColor},  // 42
            {214.6f, 1.0f, 1.0f, 255, 2, kRowColor},  // 43
            {144.2f, 1.0f, 1.0f, 255, 2, kRowColor},  // 44
            {146.39f, 1.0f, 1.0f, 255, 2, kRowColor},  // 45
            {148.58f, 1.0f, 1.0f, 255, 2, kRowColor},  // 46
            {150.78f, 1.0f, 1.0f, 255, 2, kRowColor},  // 47
            {152.97f, 1.0f, 1.0f, 255, 2, kRowColor},  // 48
            {155.16f, 1.0f, 1.0f, 255, 2, kRowColor},  // 49
            {157.35f, 1.0f, 1.0f, 255, 2, kRowColor},  // 50
            {159.54f, 1.0f, 1.0f, 255, 2, kRowColor},  // 51
            {161.73f, 1.0f, 1.0f, 255, 2, kRowColor},  // 52
            {163.92f, 1.0f, 1.0f, 255, 2, kRowColor},  // 53
            {166.12f, 1.0f, 1.0f, 255, 2, kRowColor},  // 54
            {168.31f, 1.0f, 1.0f, 255, 2, kRowColor},  // 55
            {170.5f, 1.0f, 1.0f, 255, 2, kRowColor},  // 56
            {188.4f, 1.0f, 1.0f, 255, 2, kRowColor},  // 57
            {191.67f, 1.0f, 1.0f, 255, 2, kRowColor},  // 58
            {194.94f, 1.0f, 1.0f, 255, 2, kRowColor},  // 59
            {198.21f, 1.0f, 1.0f, 255, 2, kRowColor},  // 60
            {201.49f, 1.0f, 1.0f, 255, 2, kRowColor},  // 61
            {204.76f, 1.0f, 1.0f, 255, 2, kRowColor},  // 62
            {208.03f, 1.0f, 1.0f, 255, 2, kRowColor},  // 63
            {211.3f, 1.0f, 1.0f, 255, 2, kRowColor},  // 64
            {145.3f, 1.0f, 1.0f, 255, 2, kRowColor},  // 65
            {148.67f, 1.0f, 1.0f, 255, 2, kRowColor},  // 66
            {152.04f, 1.0f, 1.0f, 255, 2, kRowColor},  // 67
            {155.41f, 1.0f, 1.0f, 255, 2, kRowColor},  // 68
            {158.79f, 1.0f, 1.0f, 255, 2, kRowColor},  // 69
            {162.16f, 1.0f, 1.0f, 255, 2, kRowColor},  // 70
            {165.53f, 1.0f, 1.0f, 255, 2, kRowColor},  // 71
            {168.9f, 1.0f, 1.0f, 255, 2, kRowColor},  // 72
            {196.2f, 1.0f, 1.0f, 255, 2, kRowColor},  // 73
            {201.94f, 1.0f, 1.0f, 255, 2, kRowColor},  // 74
            {207.68f, 1.0f, 1.0f, 255, 2, kRowColor},  // 75
            {213.43f, 1.0f, 1.0f, 255, 2, kRowColor},  // 76
            {219.17f, 1.0f, 1.0f, 255, 2, kRowColor},  // 77
            {139.56f, 1.0f, 1.0f, 255, 2, kRowColor},  // 78
            {145.64f, 1.0f, 1.0f, 255, 2, kRowColor},  // 79
            {151.72f, 1.0f, 1.0f, 255, 2, kRowColor},  // 80
            {157.8f, 1.0f, 1.0f, 255, 2, kRowColor},  // 81
        }},
        // Back pieces.
        {{
            {188.22f, 1.0f, 1.0f, 255, 2, kRowColor},  // 0
            {185.93f, 1.0f, 1.0f, 255, 2, kRowColor},  // 1
            {187.62f, 1.0f, 1.0f, 255, 2, kRowColor},  // 2
            {189.3f, 1.0f, 1.0f, 255, 2, kRowColor},  // 3
            {190.99f, 1.0f, 1.0f, 255, 2, kRowColor},  // 4
            {192.67f, 1.0f, 1.0f, 255, 2, kRowColor},  // 5
            {194.36f, 1.0f, 1.0f, 255, 2, kRowColor},  // 6
            {196.04f, 1.0f, 1.0f, 255, 2, kRowColor},  // 7
            {197.73f, 1.0f, 1.0f, 255, 2, kRowColor},  // 8
            {199.42f, 1.0f, 1.0f, 255, 2, kRowColor},  // 9
            {201.1f, 1.0f, 1.0f, 255, 2, kRowColor},  // 10
            {202.79f, 1.0f, 1.0f, 255, 2, kRowColor},  // 11
            {204.47f, 1.0f, 1.0f, 255, 2, kRowColor},  // 12
            {206.16f, 1.0f, 1.0f, 255, 2, kRowColor},  // 13
            {207.84f, 1.0f, 1.0f, 255, 2, kRowColor},  // 14
            {209.53f, 1.0f, 1.0f, 255, 2, kRowColor},  // 15
            {195.26f, 1.0f, 1.0f, 255, 2, kRowColor},  // 16
            {144.69f, 1.0f, 1.0f, 255, 2, kRowColor},  // 17
            {147.25f, 1.0f, 1.0f, 255, 2, kRowColor},  // 18
            {149.81f, 1.0f, 1.0f, 255, 2, kRowColor},  // 19
            {152.37f, 1.0f, 1.0f, 255, 2, kRowColor},  // 20
            {154.93f, 1.0f, 1.0f, 255, 2, kRowColor},  // 21
            {157.49f, 1.0f, 1.0f, 255, 2, kRowColor},  // 22
            {160.05f, 1.0f, 1.0f, 255, 2, kRowColor},  // 23
            {162.61f, 1.0f, 1.0f, 255, 2, kRowColor},  // 24
            {165.17f, 1.0f, 1.0f, 255, 2, kRowColor},  // 25
            {167.73f, 1.0f, 1.0f, 255, 2, kRowColor},  // 26
            {170.29f, 1.0f, 1.0f, 255, 2, kRowColor},  // 27
            {172.85f, 1.0f, 1.0f, 255, 2, kRowColor},  // 28
            {170.4f, 1.0f, 1.0f, 255, 2, kRowColor},  // 29
            {168.24f, 1.0f, 1.0f, 255, 2, kRowColor},  // 30
            {166.08f, 1.0f, 1.0f, 255, 2, kRowColor},  // 31
            {163.92f, 1.0f, 1.0f, 255, 2, kRowColor},  // 32
            {161.76f, 1.0f, 1.0f, 255, 2, kRowColor},  // 33
            {159.6f, 1.0f, 1.0f, 255, 2, kRowColor},  // 34
            {157.12f, 1.0f, 1.0f, 255, 2, kRowColor},  // 35
            {159.77f, 1.0f, 1.0f, 255, 2, kRowColor},  // 36
            {162.42f, 1.0f, 1.0f, 255, 2, kRowColor},  // 37
            {165.07f, 1.0f, 1.0f, 255, 2, kRowColor},  // 38
            {167.72f, 1.0f, 1.0f, 255, 2, kRowColor},  // 39
            {170.22f, 1.0f, 1.0f, 255, 2, kRowColor},  // 40
            {172.87f, 1.0f, 1.0f, 255, 2, kRowColor},  // 41
            {175.52f, 1.0f, 1.0f, 255, 2, kRowColor},  // 42
            {178.17f, 1.0f, 1.0f, 255, 2, kRowColor},  // 43
            {180.82f, 1.0f, 1.0f, 255, 2, kRowColor},  // 44
            {183.8f, 1.0f, 1.0f, 255, 2, kRowColor},  // 45
            {186.44f, 1.0f, 1.0f, 255, 2, kRowColor},  // 46
            {189.08f, 1.0f, 1.0f, 255, 2, kRowColor},  // 47
            {191.72f, 1.0f, 1.0f, 255, 1, kRowColor},  // 48
            {194.31f, 1.0f, 1.0f, 255, 2, kRowColor},  // 49
            {196.9f, 1.0f, 1.0f, 255, 2, kRowColor},  // 50
            {199.49f, 1.0f, 1.0f, 255, 2, kRowColor},  // 51
            {197.17f, 1.0f, 1.0f, 255, 2, kRowColor},  // 52
            {193.07f, 1.0f, 1.0f, 255, 2, kRowColor},  // 53
            {199.45f, 1.0f, 1.0f, 255, 2, kRowColor},  // 54
        }},
    },
}};

}  // namespace hair_style_table
