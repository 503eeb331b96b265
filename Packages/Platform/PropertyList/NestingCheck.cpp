/*
 * Judges how deep a serialized property list nests without building it or recursing.
 * exceedsNestingDepth picks a check by the leading bytes: XML is scanned for container tags, while
 * a binary list is walked as a graph of object references with an explicit stack. The walk reads
 * objects through BinaryLayout, which turns unreadable ones into leaves, and keeps a mark, a
 * height and an expanded size per object so that shared ones are walked once. Input too malformed
 * to judge counts as not too deep, so a false result does not mean the list is well formed.
 */
#include "NestingCheck.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Platform::PropertyList {

namespace {

constexpr char binaryMagic[] = "bplist00";
constexpr qsizetype trailerSize = 32;
// The parser copies an object once per reference, so shared objects multiply; past this many nodes
// in the expanded tree the list is refused.
constexpr uint64_t maximumExpandedNodes = 4'000'000;

// Sizes outside 1 to 8 give nullopt, so callers may pass size bytes straight from the file.
std::optional<uint64_t> readBigEndian(const QByteArray& bytes, qsizetype offset, int size) {
    if (size < 1 || size > 8 || offset < 0 || offset + size > bytes.size()) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (int index = 0; index < size; ++index) {
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + index]);
    }
    return value;
}

// Counts open container tags as plain text. With maxDepth 2, the third tag in <array><dict><array>
// raises depth to 3 and gives true.
bool xmlExceeds(const QByteArray& bytes, int maxDepth) {
    int depth = 0;
    const qsizetype size = bytes.size();
    // Stops one byte early because the byte after '<' is read to recognise a closing tag.
    for (qsizetype index = 0; index + 1 < size; ++index) {
        if (bytes[index] != '<') {
            continue;
        }
        const bool closing = bytes[index + 1] == '/';
        const qsizetype nameStart = index + (closing ? 2 : 1);
        const bool isContainer = bytes.mid(nameStart, 5) == "array" || bytes.mid(nameStart, 4) == "dict";
        if (!isContainer) {
            continue;
        }
        const qsizetype end = bytes.indexOf('>', nameStart);
        // An unfinished tag ends the scan, as no complete tag can follow it.
        if (end < 0) {
            return false;
        }
        if (closing) {
            // The increment below is reached only for opening tags that are not self-closing, so
            // <array/> leaves depth alone.
            --depth;
        } else if (bytes[end - 1] != '/' && ++depth > maxDepth) {
            return true;
        }
        index = end;
    }
    return false;
}

// Reads objects by way of the offset table. It refers to the bytes without owning them, and object
// numbers passed in must be below objectCount.
struct BinaryLayout {
    const QByteArray& bytes;
    int offsetSize;
    int referenceSize;
    uint64_t objectCount;
    qsizetype offsetTable;

    std::optional<qsizetype> objectOffset(uint64_t object) const {
        const auto offset =
            readBigEndian(bytes, offsetTable + static_cast<qsizetype>(object) * offsetSize, offsetSize);
        if (!offset || *offset >= static_cast<uint64_t>(bytes.size())) {
            return std::nullopt;
        }
        return static_cast<qsizetype>(*offset);
    }

    // The objects a container refers to; empty for other objects or unreadable ones.
    std::vector<uint64_t> children(uint64_t object) const {
        const auto offset = objectOffset(object);
        if (!offset) {
            return {};
        }
        const uint8_t marker = static_cast<uint8_t>(bytes[*offset]);
        const uint8_t type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD) {
            return {};
        }
        qsizetype position = *offset + 1;
        uint64_t count = marker & 0x0F;
        if (count == 0x0F) {
            if (position >= bytes.size()) {
                return {};
            }
            // After 0xAF, the bytes 0x11 0x01 0x00 give a 2-byte count of 256, and position moves
            // on by 3. A size above 8 is refused by readBigEndian.
            const int countSize = 1 << (static_cast<uint8_t>(bytes[position]) & 0x0F);
            const auto extended = readBigEndian(bytes, position + 1, countSize);
            if (!extended) {
                return {};
            }
            count = *extended;
            position += 1 + countSize;
        }
        // A dictionary stores its key references, then as many value references; both are treated
        // as children.
        if (type == 0xD) {
            count *= 2;
        }
        // A reference takes at least one byte, so a larger count cannot fit; testing it here also
        // bounds the reserve below.
        if (count > static_cast<uint64_t>(bytes.size())) {
            return {};
        }
        std::vector<uint64_t> result;
        result.reserve(static_cast<size_t>(count));
        for (uint64_t index = 0; index < count; ++index) {
            const auto reference =
                readBigEndian(bytes, position + static_cast<qsizetype>(index) * referenceSize, referenceSize);
            // One bad reference drops the whole list. The numbers returned are therefore valid
            // indexes into the walk's per-object vectors.
            if (!reference || *reference >= objectCount) {
                return {};
            }
            result.push_back(*reference);
        }
        return result;
    }
};

bool binaryExceeds(const QByteArray& bytes, int maxDepth) {
    if (bytes.size() < 8 + trailerSize) {
        return false;
    }
    const qsizetype trailer = bytes.size() - trailerSize;
    const int offsetSize = static_cast<uint8_t>(bytes[trailer + 6]);
    const int referenceSize = static_cast<uint8_t>(bytes[trailer + 7]);
    const auto objectCount = readBigEndian(bytes, trailer + 8, 8);
    const auto topObject = readBigEndian(bytes, trailer + 16, 8);
    const auto offsetTable = readBigEndian(bytes, trailer + 24, 8);
    // Limiting objectCount to the file's size bounds the three vectors allocated below.
    if (!objectCount || !topObject || !offsetTable || *topObject >= *objectCount ||
        *objectCount > static_cast<uint64_t>(bytes.size()) ||
        *offsetTable >= static_cast<uint64_t>(bytes.size())) {
        return false; // malformed: the parser refuses it
    }
    const BinaryLayout layout{bytes, offsetSize, referenceSize, *objectCount,
                              static_cast<qsizetype>(*offsetTable)};

    // Iterative depth-first walk; depth below each finished object is remembered so shared objects
    // are walked once, and an object met again while still open is a cycle.
    enum class Mark : uint8_t { Unseen, Open, Done };
    std::vector<Mark> marks(static_cast<size_t>(*objectCount), Mark::Unseen);
    std::vector<int> heights(static_cast<size_t>(*objectCount), 0);
    // Nodes in the object's fully copied tree, itself included: an array of three numbers has 4.
    // If each array refers twice to the next, 21 levels above a single leaf make 4,194,303 nodes,
    // past the limit.
    std::vector<uint64_t> expandedSizes(static_cast<size_t>(*objectCount), 1);
    struct Frame {
        uint64_t object;
        std::vector<uint64_t> children;
        size_t next = 0;
        int height = 0;
        uint64_t expandedSize = 1;
    };
    std::vector<Frame> stack;
    stack.push_back({*topObject, layout.children(*topObject)});
    marks[static_cast<size_t>(*topObject)] = Mark::Open;
    while (!stack.empty()) {
        // The stack holds the path from the top object, which is level 0. With maxDepth 2, a
        // fourth frame gives true.
        if (static_cast<int>(stack.size()) > maxDepth + 1) {
            return true;
        }
        // This reference dangles once the stack is pushed or popped, so the results are copied out
        // before pop_back, and next is advanced before push_back.
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            // Leaves and empty containers have height 0; an array holding only numbers has 1.
            const int containerHeight = frame.children.empty() ? 0 : frame.height + 1;
            const uint64_t size = frame.expandedSize;
            marks[static_cast<size_t>(frame.object)] = Mark::Done;
            heights[static_cast<size_t>(frame.object)] = containerHeight;
            expandedSizes[static_cast<size_t>(frame.object)] = size;
            stack.pop_back();
            if (!stack.empty()) {
                stack.back().height = std::max(stack.back().height, containerHeight);
                stack.back().expandedSize += size;
                // Testing after each addition keeps both addends small, so the sum cannot
                // overflow.
                if (stack.back().expandedSize > maximumExpandedNodes) {
                    return true;
                }
            }
            continue;
        }
        const uint64_t child = frame.children[frame.next++];
        switch (marks[static_cast<size_t>(child)]) {
        // The child is on the current path, so its expansion would never end.
        case Mark::Open:
            return true;
        case Mark::Done:
            frame.height = std::max(frame.height, heights[static_cast<size_t>(child)]);
            frame.expandedSize += expandedSizes[static_cast<size_t>(child)];
            if (frame.expandedSize > maximumExpandedNodes) {
                return true;
            }
            if (static_cast<int>(stack.size()) + heights[static_cast<size_t>(child)] > maxDepth + 1) {
                return true;
            }
            break;
        case Mark::Unseen:
            marks[static_cast<size_t>(child)] = Mark::Open;
            stack.push_back({child, layout.children(child)});
            break;
        }
    }
    return false;
}

} // namespace

bool exceedsNestingDepth(const QByteArray& bytes, int maxDepth) {
    if (bytes.startsWith(binaryMagic)) {
        return binaryExceeds(bytes, maxDepth);
    }
    return xmlExceeds(bytes, maxDepth);
}

} // namespace Platform::PropertyList
