#include "pianoroll/commands/patterns/Pattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Reads a pattern file's JSON text straight into the pattern, without building a tree of
// juce::var objects first: a folder of large patterns loads several times faster that way.
//
// The grammar is exactly that of juce::JSON::parse, quirks included, so every file that read
// before reads the same and every file refused before is refused: the root must be an object
// or array (text after it is ignored), keys need double quotes and must not be empty, values
// may be single-quoted strings, "- 5" is a number, trailing commas pass, a later duplicate key
// replaces an earlier one, and any syntax error anywhere leaves the whole file unread.
// Unlike the tree parser it does not recurse without bound: nesting deeper than
// maxNestingDepth is refused rather than running out of stack, and an escaped surrogate pair
// (how the writer escapes a character beyond U+FFFF) reads as that one character, not two.

namespace vt::roll
{
namespace
{
using juce::juce_wchar;

/** Deeper than any pattern file needs (it uses five levels); deep enough for odd extras. */
constexpr int maxNestingDepth = 512;

struct Refused
{
};

enum class Kind
{
    null,
    boolean,
    integer,
    int64,
    real,
    text,
    array,
    object
};

/** A value as read: numbers and flags held here, a string's bytes in the reader's scratch. */
struct Value
{
    Kind kind = Kind::null;
    double number = 0.0; ///< the value as a double for the number kinds and booleans
    juce::int64 whole = 0;
    bool flag = false;
};

class Reader
{
public:
    explicit Reader (const char* text) noexcept : at (text) {}

    /** Fills the pattern from a root object; false when the root is not an object or the text
        is not well formed (the pattern may then hold partial values: the caller drops it). */
    bool readRoot (Pattern& pattern)
    {
        try
        {
            skipWhitespace();
            if (! matchIf ('{'))
                return false; // an array, nothing or not JSON: no pattern in any case
            readObjectBody ([&] (const std::string& key) { readRootValue (key, pattern); });
            return true;
        }
        catch (const Refused&)
        {
            return false;
        }
    }

private:
    const char* at;
    std::string scratch; ///< the bytes of the last string read, UTF-8 as the tree parser built them
    int depth = 0;

    [[noreturn]] static void refuse() { throw Refused {}; }

    //==============================================================================
    // Characters, read as juce::CharPointer_UTF8 reads them (ASCII without decoding).
    void skipWhitespace() noexcept
    {
        while (*at == ' ' || (*at <= 13 && *at >= 9))
            ++at;
    }

    juce_wchar peekChar() const noexcept
    {
        const auto byte = static_cast<unsigned char> (*at);
        return byte < 0x80 ? static_cast<juce_wchar> (byte) : *juce::CharPointer_UTF8 (at);
    }

    juce_wchar readChar() noexcept
    {
        const auto byte = static_cast<unsigned char> (*at);
        if (byte < 0x80)
        {
            ++at;
            return static_cast<juce_wchar> (byte);
        }
        juce::CharPointer_UTF8 p (at);
        const auto c = p.getAndAdvance();
        at = p.getAddress();
        return c;
    }

    bool matchIf (char c) noexcept
    {
        if (peekChar() != static_cast<juce_wchar> (c))
            return false;
        ++at;
        return true;
    }

    bool matchString (const char* text) noexcept
    {
        while (*text != 0)
            if (! matchIf (*text++))
                return false;
        return true;
    }

    //==============================================================================
    /** Reads a string's body after its opening quote into scratch. */
    void readString (juce_wchar quote)
    {
        scratch.clear();
        for (;;)
        {
            // Plain ASCII runs decode to themselves.
            while (true)
            {
                const auto byte = static_cast<unsigned char> (*at);
                if (byte == 0 || byte >= 0x80 || byte == '\\' || static_cast<juce_wchar> (byte) == quote)
                    break;
                scratch.push_back (static_cast<char> (byte));
                ++at;
            }
            auto c = readChar();
            if (c == quote)
                return;
            if (c == '\\')
            {
                c = readChar();
                switch (c)
                {
                    case 'a': c = '\a'; break;
                    case 'b': c = '\b'; break;
                    case 'f': c = '\f'; break;
                    case 'n': c = '\n'; break;
                    case 'r': c = '\r'; break;
                    case 't': c = '\t'; break;
                    case 'u':
                        c = readHex4();
                        // A character beyond U+FFFF, which the writer escapes as a surrogate
                        // pair, reads back as that one character.
                        if (c >= 0xd800 && c <= 0xdbff && at[0] == '\\' && at[1] == 'u')
                        {
                            const char* const low = at;
                            at += 2;
                            const auto next = readHex4();
                            if (next >= 0xdc00 && next <= 0xdfff)
                                c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
                            else
                                at = low; // read on its own, as any other escape
                        }
                        break;
                    default: break; // the character itself, as for \" \' \\ \/
                }
            }
            if (c == 0)
                refuse();
            char bytes[8] = {};
            juce::CharPointer_UTF8 (bytes).write (c);
            scratch.append (bytes, juce::CharPointer_UTF8::getBytesRequiredFor (c));
        }
    }

    /** The four hexadecimal digits of a unicode escape. */
    juce_wchar readHex4()
    {
        juce_wchar c = 0;
        for (int i = 4; --i >= 0;)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue (readChar());
            if (digit < 0)
                refuse();
            c = static_cast<juce_wchar> ((c << 4) + static_cast<juce_wchar> (digit));
        }
        return c;
    }

    juce::String scratchText() const
    {
        const auto* d = scratch.data();
        return juce::String (juce::CharPointer_UTF8 (d), juce::CharPointer_UTF8 (d + scratch.size()));
    }

    /** A number after its first character was peeked (and, when negative, the minus read). */
    Value readNumber (bool isNegative)
    {
        const char* const start = at;
        auto whole = static_cast<juce::int64> (readChar() - '0');
        for (;;)
        {
            const char* const last = at;
            const auto c = readChar();
            const auto digit = static_cast<int> (c) - '0';
            if (digit >= 0 && digit < 10)
            {
                // Wraps on overflow, as the tree parser's arithmetic does in practice.
                whole = static_cast<juce::int64> (static_cast<juce::uint64> (whole) * 10u + static_cast<juce::uint64> (digit));
                continue;
            }
            if (c == 'e' || c == 'E' || c == '.')
            {
                double d = 0.0;
                if (! readPlainDecimal (start, d))
                {
                    juce::CharPointer_UTF8 p (start);
                    d = juce::CharacterFunctions::readDoubleValue (p);
                    at = p.getAddress();
                }
                Value v;
                v.kind = Kind::real;
                v.number = isNegative ? -d : d;
                return v;
            }
            if (juce::CharacterFunctions::isWhitespace (c) || c == ',' || c == '}' || c == ']' || c == 0)
            {
                at = last;
                break;
            }
            refuse();
        }
        const auto corrected = isNegative ? static_cast<juce::int64> (0u - static_cast<juce::uint64> (whole)) : whole;
        Value v;
        if ((whole >> 31) != 0)
        {
            v.kind = Kind::int64;
            v.whole = corrected;
            v.number = static_cast<double> (corrected);
        }
        else
        {
            v.kind = Kind::integer;
            v.whole = static_cast<int> (corrected);
            v.number = static_cast<double> (static_cast<int> (corrected));
        }
        return v;
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    /** Digits with an optional decimal point, no exponent and at most 17 digits: the value
        juce::CharacterFunctions::readDoubleValue would give (both round correctly, and that
        few digits are not cut short), read without its copy and strtod. */
    bool readPlainDecimal (const char* start, double& out) noexcept
    {
        const char* p = start;
        int digits = 0;
        for (; isDigit (*p); ++p)
            ++digits;
        if (digits == 0)
            return false;
        if (*p == '.')
            for (++p; isDigit (*p); ++p)
                ++digits;
        if (*p == 'e' || *p == 'E' || digits > 17)
            return false;
        const char* const last = p[-1] == '.' ? p - 1 : p;
        const auto result = std::from_chars (start, last, out);
        if (result.ec != std::errc() || result.ptr != last)
            return false;
        at = p;
        return true;
    }

    //==============================================================================
    struct Nesting
    {
        explicit Nesting (int& d) : depth (d)
        {
            if (++depth > maxNestingDepth)
                refuse();
        }
        ~Nesting() { --depth; }
        int& depth;
    };

    /** An array's elements after its "[": each is read by readElement. */
    template <typename ReadElement>
    void readArrayBody (ReadElement&& readElement)
    {
        const Nesting nesting (depth);
        for (;;)
        {
            skipWhitespace();
            if (matchIf (']'))
                break;
            if (peekChar() == 0)
                refuse();
            readElement();
            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf (']'))
                break;
            refuse();
        }
    }

    /** An object's members after its "{": readMember gets each key with the reader at its value. */
    template <typename ReadMember>
    void readObjectBody (ReadMember&& readMember)
    {
        const Nesting nesting (depth);
        std::string key;
        for (;;)
        {
            skipWhitespace();
            const auto c = readChar();
            if (c == '}')
                break;
            if (c != '"') // also the end of the text
                refuse();
            readString ('"');
            if (scratch.empty())
                refuse(); // not a valid identifier
            key = scratch;
            skipWhitespace();
            if (readChar() != ':')
                refuse();
            readMember (key);
            skipWhitespace();
            if (matchIf (','))
                continue;
            if (matchIf ('}'))
                break;
            refuse();
        }
    }

    /** Any value; an array or object goes to the given reader, which must read its body. */
    template <typename ReadArray, typename ReadObject>
    Value readAny (ReadArray&& readArray, ReadObject&& readObject)
    {
        skipWhitespace();
        Value v;
        switch (readChar())
        {
            case '{': readObject(); v.kind = Kind::object; return v;
            case '[': readArray(); v.kind = Kind::array; return v;
            case '"': readString ('"'); v.kind = Kind::text; return v;
            case '\'': readString ('\''); v.kind = Kind::text; return v;
            case '-':
                skipWhitespace();
                if (peekChar() == 0)
                    refuse(); // the tree parser read on past the end of the text here
                return readNumber (true);
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9':
                --at;
                return readNumber (false);
            case 't':
                if (matchString ("rue"))
                {
                    v.kind = Kind::boolean;
                    v.flag = true;
                    v.number = 1.0;
                    return v;
                }
                break;
            case 'f':
                if (matchString ("alse"))
                {
                    v.kind = Kind::boolean;
                    return v;
                }
                break;
            case 'n':
                if (matchString ("ull"))
                    return v;
                break;
            default: break;
        }
        refuse();
    }

    void skipArray()
    {
        readArrayBody ([this] { skipAny(); });
    }
    void skipObject()
    {
        readObjectBody ([this] (const std::string&) { skipAny(); });
    }
    Value skipAny()
    {
        return readAny ([this] { skipArray(); }, [this] { skipObject(); });
    }

    //==============================================================================
    // What the values mean.
    static double number (const Value& v, double fallback, double lo, double hi) noexcept
    {
        if (v.kind != Kind::integer && v.kind != Kind::int64 && v.kind != Kind::real && v.kind != Kind::boolean)
            return fallback;
        return std::isfinite (v.number) ? std::clamp (v.number, lo, hi) : fallback;
    }

    /** The value as juce::var::toString gives it. */
    juce::String text (const Value& v) const
    {
        switch (v.kind)
        {
            case Kind::text: return scratchText();
            case Kind::integer: return juce::String (static_cast<int> (v.whole));
            case Kind::int64: return juce::String (v.whole);
            case Kind::real: return juce::var (v.number).toString();
            case Kind::boolean: return v.flag ? "1" : "0";
            case Kind::array: return "[Array]";
            case Kind::object: return juce::var (new juce::DynamicObject()).toString(); // "Object 0x..."
            case Kind::null: break;
        }
        return {};
    }

    /** The value as juce::var's bool conversion gives it. */
    bool flag (const Value& v) const
    {
        switch (v.kind)
        {
            case Kind::text: return static_cast<bool> (juce::var (scratchText()));
            case Kind::integer:
            case Kind::int64: return v.whole != 0;
            case Kind::real: return v.number != 0.0;
            case Kind::boolean: return v.flag;
            case Kind::array:
            case Kind::object: return true;
            case Kind::null: break;
        }
        return false;
    }

    //==============================================================================
    void readPointMember (const std::string& key, PitchPoint& p, bool pitch)
    {
        const auto v = skipAny();
        if (key == "t")
            p.t = number (v, 0.0, 0.0, 1.0);
        else if (pitch ? key == "p" : key == "v")
            p.value = pitch ? number (v, 0.0, -128.0, 128.0) : number (v, 0.5, 0.0, 1.0);
        else if (key == "hix")
            p.hix = number (v, 0.0, -maxPatternHandle, maxPatternHandle);
        else if (key == "hiy")
            p.hiy = number (v, 0.0, -maxPatternHandle, maxPatternHandle);
        else if (key == "hox")
            p.hox = number (v, 0.0, -maxPatternHandle, maxPatternHandle);
        else if (key == "hoy")
            p.hoy = number (v, 0.0, -maxPatternHandle, maxPatternHandle);
        else if (pitch && key == "brk")
            p.broken = flag (v);
        else if (pitch && key == "org")
            p.org = number (v, 0.0, -1.0e9, 1.0e9) != 0.0;
    }

    /** A curve's value: points from an array (the first 4,096 kept), sorted by time; none otherwise. */
    void readCurve (std::vector<PitchPoint>& out, bool pitch)
    {
        out.clear();
        readAny (
            [&]
            {
                readArrayBody (
                    [&]
                    {
                        PitchPoint p;
                        p.value = pitch ? 0.0 : 0.5;
                        readAny ([this] { skipArray(); },
                                 [&] { readObjectBody ([&] (const std::string& key) { readPointMember (key, p, pitch); }); });
                        if (static_cast<int> (out.size()) < maxPatternCurvePoints)
                            out.push_back (p);
                    });
            },
            [this] { skipObject(); });
        std::stable_sort (out.begin(), out.end(), [] (const PitchPoint& a, const PitchPoint& b) { return a.t < b.t; });
    }

    void readNoteMember (const std::string& key, PatternNote& n)
    {
        if (key == "pitchPoints")
            return readCurve (n.pitchPoints, true);
        if (key == "pressure")
            return readCurve (n.pressure, false);
        if (key == "slide")
            return readCurve (n.slide, false);
        if (key == "pan")
            return readCurve (n.pan, false);
        const auto v = skipAny();
        if (key == "beatOffset")
            n.beatOffset = number (v, 0.0, 0.0, maxPatternOffsetBeats);
        else if (key == "pitchOffset")
            n.pitchOffset = static_cast<int> (number (v, 0.0, -127.0, 127.0));
        else if (key == "lengthBeats")
            n.lengthBeats = number (v, 1.0, minPatternLength, maxPatternLength);
        else if (key == "velocity")
            n.velocity = static_cast<int> (number (v, 100.0, 1.0, 127.0));
    }

    void readNotes (std::vector<PatternNote>& notes)
    {
        notes.clear();
        PatternNote spare; // notes past the limit are read (the text must still be well formed) and dropped
        readAny (
            [&]
            {
                readArrayBody (
                    [&]
                    {
                        const bool kept = static_cast<int> (notes.size()) < maxPatternNotes;
                        auto& n = kept ? notes.emplace_back() : (spare = PatternNote {});
                        readAny ([this] { skipArray(); },
                                 [&] { readObjectBody ([&] (const std::string& key) { readNoteMember (key, n); }); });
                    });
            },
            [this] { skipObject(); });
    }

    void readTags (std::vector<juce::String>& tags)
    {
        tags.clear();
        readAny (
            [&]
            {
                readArrayBody (
                    [&]
                    {
                        const auto v = skipAny();
                        if (tags.size() < static_cast<size_t> (maxPatternNotes))
                            tags.push_back (text (v));
                    });
            },
            [this] { skipObject(); });
    }

    void readRootValue (const std::string& key, Pattern& pattern)
    {
        if (key == "notes")
            return readNotes (pattern.notes);
        if (key == "tags")
            return readTags (pattern.tags);
        const auto v = skipAny();
        if (key == "name")
            pattern.name = text (v);
        else if (key == "createdDate")
            pattern.createdDate = text (v);
    }
};
} // namespace

Pattern patternFromJson (const juce::String& text, const juce::File& file, bool isFactory)
{
    Pattern pattern;
    pattern.name = file.getFileNameWithoutExtension(); // unless the file names it
    if (! Reader (text.getCharPointer().getAddress()).readRoot (pattern))
    {
        pattern = Pattern {};
        pattern.name = file.getFileNameWithoutExtension();
    }
    pattern.file = file;
    pattern.isFactory = isFactory;
    pattern.updateBounds();
    return pattern;
}
} // namespace vt::roll
