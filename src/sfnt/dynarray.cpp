/*
 * Walks trees of arrays whose elements reach their children through an accessor. The element and
 * getChild helpers find a child, and freeing, copying and the serial form recurse through them
 * down to elements without an accessor. A child descriptor is a temporary copy, so a changed count
 * or address must be stored back with setChild. Copying and reading first fill raw element bytes,
 * then empty every child slot, and only then build children, so that a failure can be undone
 * without touching foreign memory. The DynArrayChild functions fetch a child, apply the matching
 * array function and store the result where it can change.
 */
#include "sfnt/dynarray.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Largest block the arrays allocate; sizes are computed in 64 bits and a
// count from a buffer that would need more is refused before allocating.
constexpr uint64_t kMaxBlock = uint64_t(1) << 31;

// A zero or negative element size counts as no bytes. The 64-bit product cannot wrap: a 32-bit
// count times a 31-bit size stays below 2^63.
uint64_t byteSize(const DynArray* a)
{
    return a->elemSize > 0 ? uint64_t(a->count) * uint64_t(a->elemSize) : 0;
}

// Does no bounds check; callers guarantee that data is set and that i lies within the block.
uint8_t* element(const DynArray* a, uint32_t i)
{
    return static_cast<uint8_t*>(a->data) + uint64_t(i) * uint64_t(a->elemSize);
}

bool getChild(void* elem, int index, DynArrayChildAccessor acc, DynArray* child)
{
    // Zeroed first, so that a field the accessor leaves unset reads as 0 or null instead of stack
    // garbage.
    std::memset(child, 0, sizeof *child);
    return acc && acc(elem, index, child, 0) != nullptr;
}

bool setChild(void* elem, int index, DynArrayChildAccessor acc, DynArray* child)
{
    return acc && acc(elem, index, child, 1) != nullptr;
}

bool setEmptyChild(void* elem, int index, DynArrayChildAccessor acc, const DynArray& shape)
{
    // Keeps the element size and functions of shape and drops only count and data, so the accessor
    // receives a complete descriptor. Nothing is freed here: the caller has released the old block
    // or knows it belongs to someone else.
    DynArray empty = shape;
    empty.count = 0;
    empty.data = nullptr;
    return setChild(elem, index, acc, &empty);
}

// Frees the children of elements [from, to), storing them back emptied unless
// the whole block is going away.
void freeChildren(DynArray* a, uint32_t from, uint32_t to, bool storeBack)
{
    // Returning here ends the recursion of DynArrayFree, which calls this function for each
    // child's own children.
    if (!a->childAccessor || !a->data)
        return;
    for (uint32_t i = from; i < to; ++i) {
        void* elem = element(a, i);
        DynArray child;
        for (int k = 0; getChild(elem, k, a->childAccessor, &child); ++k) {
            DynArrayFree(&child, DYNARRAY_FREE_DATA);
            if (storeBack)
                setEmptyChild(elem, k, a->childAccessor, child);
        }
    }
}

// Writes depth first: all element bytes of this array, then for each element its children in index
// order, each followed by its own descendants. Two elements with one child each give E0 E1, child
// of E0, child of E1. A null buffer only adds up the sizes. The element bytes include the child
// slots, whose counts the reader needs later.
int serialize(uint8_t* buffer, uint64_t avail, uint64_t* written, const DynArray* a)
{
    uint64_t bytes = byteSize(a);
    if (a->count && !a->data)
        return DYNARRAY_NO_DATA;
    if (bytes) {
        if (buffer) {
            // The subtraction cannot wrap, since written never exceeds avail, whereas adding bytes
            // to written would need an overflow check of its own.
            if (avail - *written < bytes)
                return DYNARRAY_BUFFER_SMALL;
            std::memcpy(buffer + *written, a->data, bytes);
        }
        *written += bytes;
    }
    if (!a->childAccessor)
        return DYNARRAY_OK;
    for (uint32_t i = 0; i < a->count; ++i) {
        DynArray child;
        for (int k = 0; getChild(element(a, i), k, a->childAccessor, &child); ++k) {
            int rc = serialize(buffer, avail, written, &child);
            if (rc)
                return rc;
        }
    }
    return DYNARRAY_OK;
}

// Reads the element bytes, then the children the elements announce. Every
// child slot is emptied before anything is allocated, so that no address
// taken from the buffer is ever followed or freed; on failure the caller
// frees what was built through the (now valid) child slots.
int deserialize(DynArray* a, const uint8_t* buffer, uint64_t avail, uint64_t* consumed)
{
    uint64_t bytes = byteSize(a);
    if (a->count && !a->data)
        return DYNARRAY_NO_DATA;
    if (bytes) {
        if (avail - *consumed < bytes) {
            // Zeroed elements hold no stale child addresses, so the free that follows a failure
            // has nothing to chase.
            std::memset(a->data, 0, bytes);
            return DYNARRAY_BUFFER_SHORT;
        }
        std::memcpy(a->data, buffer + *consumed, bytes);
        *consumed += bytes;
    }
    if (!a->childAccessor)
        return DYNARRAY_OK;

    // Remembers what each slot announced, because emptying the slot erases the count that came
    // from the buffer.
    struct Pending { uint32_t elem; int index; DynArray shape; uint32_t count; };
    std::vector<Pending> pending;
    // This pass must finish for all elements before the next one starts. If child 0 were built
    // while element 1 still held raw bytes, a failure there would make the cleanup free an address
    // read from the buffer.
    for (uint32_t i = 0; i < a->count; ++i) {
        void* elem = element(a, i);
        DynArray child;
        for (int k = 0; getChild(elem, k, a->childAccessor, &child); ++k) {
            pending.push_back({i, k, child, child.count});
            if (!setEmptyChild(elem, k, a->childAccessor, child))
                return DYNARRAY_CHILD_REFUSED;
        }
    }
    // The list has the order in which serialize wrote the children, so consumed already stands at
    // the start of each child's bytes.
    for (Pending& p : pending) {
        if (!p.count)
            continue;
        DynArray child = p.shape;
        child.count = p.count;
        child.data = nullptr;
        // A count the remaining bytes cannot satisfy is refused before allocating. With 100 bytes
        // left and 8-byte elements, 12 elements pass and 13 fail.
        if (byteSize(&child) > avail - *consumed)
            return DYNARRAY_BUFFER_SHORT;
        if (DynArrayAlloc(&child))
            return DYNARRAY_MEMORY;
        // Reads the child completely before storing it, so the parent never refers to a half-built
        // child; on failure the child is freed here and its slot stays empty.
        int rc = deserialize(&child, buffer, avail, consumed);
        if (rc == DYNARRAY_OK && !setChild(element(a, p.elem), p.index, a->childAccessor, &child))
            rc = DYNARRAY_CHILD_REFUSED;
        if (rc) {
            DynArrayFree(&child, DYNARRAY_FREE_DATA);
            return rc;
        }
    }
    return DYNARRAY_OK;
}

} // namespace

// Only fills in the descriptor: data is neither copied nor allocated, and whatever the descriptor
// held before is overwritten without being freed.
DynArray* DynArrayInit(uint32_t count, void* data, int32_t elemSize, DynArrayChildAccessor childAccessor,
                       DynArrayCompare compare, DynArrayElementInit elementInit, DynArray* d)
{
    if (!d)
        return nullptr;
    d->count = count;
    d->data = data;
    d->elemSize = elemSize;
    d->childAccessor = childAccessor;
    d->compare = compare;
    d->elementInit = elementInit;
    return d;
}

DynArray* DynArrayInitEmpty(int32_t elemSize, DynArrayChildAccessor childAccessor, DynArrayCompare compare,
                            DynArrayElementInit elementInit, DynArray* d)
{
    return DynArrayInit(0, nullptr, elemSize, childAccessor, compare, elementInit, d);
}

// Replaces the address without freeing the old block; the element size and functions stay as they
// were.
void DynArraySetData(uint32_t count, void* data, DynArray* d)
{
    if (d) {
        d->count = count;
        d->data = data;
    }
}

void DynArraySetCompare(DynArrayCompare compare, DynArrayElementInit elementInit, DynArray* d)
{
    if (d) {
        d->compare = compare;
        d->elementInit = elementInit;
    }
}

void DynArrayClear(DynArray* d)
{
    if (d)
        std::memset(d, 0, sizeof *d);
}

void* DynArrayItem(const DynArray* a, uint32_t index)
{
    if (!a || !a->data || index >= a->count)
        return nullptr;
    return element(a, index);
}

// Makes a view that shares the array's memory, so it must not be resized or freed with its data. A
// positive length is taken as given, and the caller must keep it within the array. A negative
// length also runs forward from position but is cut to what is left: with 10 elements, position 7
// and length -5 give 3 elements, 7 to 9.
DynArray* DynArraySubArray(const DynArray* a, uint32_t position, int32_t length, DynArray* view)
{
    if (!a || !view)
        return view;
    int64_t len = length;
    if (len < 0) {
        int64_t avail = position < a->count ? int64_t(a->count) - position : 0;
        if (-len > avail)
            len = -avail;
    }
    uint32_t n = static_cast<uint32_t>(len < 0 ? -len : len);
    void* data = a->data && a->elemSize > 0 ? element(a, position) : nullptr;
    return DynArrayInit(n, n ? data : nullptr, a->elemSize, a->childAccessor, a->compare, a->elementInit, view);
}

// Adjusts a range in place with the same sign convention as DynArraySubArray: for 10 elements,
// position 7 and length -5 become 7 and -3. With a positive length only the position is limited,
// to count, which is the append position. A negative length at or past the end stays unchanged.
void DynArrayClampRange(const DynArray* a, uint32_t* position, int32_t* length)
{
    if (!a || a->elemSize == 0 || (a->count && !a->data)) {
        *position = 0;
        *length = 0;
        return;
    }
    if (*length < 0) {
        if (*position < a->count) {
            int64_t avail = int64_t(a->count) - *position;
            if (-int64_t(*length) > avail)
                *length = static_cast<int32_t>(-avail);
        }
    } else if (*position > a->count) {
        *position = a->count;
    }
}

// Allocates for the count and element size already set, overwriting data without freeing it. An
// array with no bytes succeeds with count 0 and null data.
int DynArrayAlloc(DynArray* a)
{
    uint64_t bytes = byteSize(a);
    if (bytes == 0) {
        a->count = 0;
        a->data = nullptr;
        return DYNARRAY_OK;
    }
    // The memory is zeroed, so child slots start out empty and the array can be freed at any stage
    // of filling it.
    a->data = bytes <= kMaxBlock ? std::calloc(1, bytes) : nullptr;
    if (!a->data) {
        a->count = 0;
        return DYNARRAY_MEMORY;
    }
    return DYNARRAY_OK;
}

// A positive length inserts that many zeroed elements before position; a negative one removes that
// many from position on. Removed elements lose their children's addresses unfreed, which is why
// DynArrayDeleteRange frees them first. Any earlier element address or view may be invalid
// afterwards, since the block can move.
int DynArrayResize(DynArray* a, uint32_t position, int32_t length)
{
    if (!a || length == 0 || a->elemSize <= 0)
        return DYNARRAY_OK;
    const uint64_t es = uint64_t(a->elemSize);
    if (length > 0) {
        if (position > a->count)
            position = a->count;
        uint64_t newCount = uint64_t(a->count) + uint64_t(length);
        if (newCount > UINT32_MAX || newCount * es > kMaxBlock)
            return DYNARRAY_MEMORY;
        // The result goes into a separate variable because a failed realloc leaves the old block
        // valid, and the array then stays exactly as it was.
        auto* block = static_cast<uint8_t*>(std::realloc(a->data, newCount * es));
        if (!block)
            return DYNARRAY_MEMORY;
        uint64_t tail = (uint64_t(a->count) - position) * es;
        // Inserting 3 elements at position 2 of 5 moves elements 2 to 4 up to 5 to 7, then zeroes
        // 2 to 4. The areas can overlap, hence memmove.
        std::memmove(block + (position + uint64_t(length)) * es, block + position * es, tail);
        std::memset(block + position * es, 0, uint64_t(length) * es);
        a->data = block;
        a->count = static_cast<uint32_t>(newCount);
        return DYNARRAY_OK;
    }
    if (position >= a->count)
        return DYNARRAY_OK;
    uint64_t n = uint64_t(-int64_t(length));
    // Removal stops at the end of the array: 4 elements from position 3 of 5 removes 2 and leaves
    // 3.
    if (n > a->count - position)
        n = a->count - position;
    uint32_t newCount = static_cast<uint32_t>(a->count - n);
    auto* block = static_cast<uint8_t*>(a->data);
    std::memmove(block + position * es, block + (position + n) * es, (a->count - position - n) * es);
    // Handled apart because realloc to size 0 does not behave the same everywhere; an empty array
    // here has null data.
    if (newCount == 0) {
        std::free(a->data);
        a->data = nullptr;
    } else if (void* smaller = std::realloc(a->data, newCount * es)) {
        a->data = smaller;  // when shrinking fails the larger block stays in use
    }
    a->count = newCount;
    return DYNARRAY_OK;
}

// Clears the element bytes without looking at children, so children the array owns must be freed
// beforehand.
void DynArrayZero(DynArray* a)
{
    if (a && a->data)
        std::memset(a->data, 0, byteSize(a));
}

// With DYNARRAY_FREE_DATA the element block goes too and the array ends up empty. Without it only
// the descendants go: the elements keep their other fields, and their child slots are stored back
// empty.
void DynArrayFree(DynArray* a, int flags)
{
    if (!a)
        return;
    bool whole = flags & DYNARRAY_FREE_DATA;
    freeChildren(a, 0, a->data ? a->count : 0, !whole);
    if (whole) {
        std::free(a->data);
        a->data = nullptr;
        a->count = 0;
    }
}

void DynArrayFreeRange(DynArray* a, uint32_t position, uint32_t length)
{
    if (!a || !a->data || position >= a->count)
        return;
    // Compared by subtraction, so a huge length meaning "to the end" cannot overflow position +
    // length.
    uint32_t end = length > a->count - position ? a->count : position + length;
    freeChildren(a, position, end, true);
}

int DynArrayDeleteRange(DynArray* a, uint32_t position, uint32_t length)
{
    if (!a)
        return DYNARRAY_OK;
    DynArrayFreeRange(a, position, length);
    // Limited so that the negated length fits in 32 signed bits; DynArrayResize then cuts it to
    // what is left.
    if (length > uint32_t(INT32_MAX))
        length = uint32_t(INT32_MAX);
    return DynArrayResize(a, position, -static_cast<int32_t>(length));
}

// Deep copy. With DYNARRAY_COPY_ALLOC the target is treated as uninitialised and gets its own
// block. Otherwise it must already match the source in count, element size and accessor, and its
// old children must have been freed, because its bytes are overwritten.
int DynArrayCopy(DynArray* target, const DynArray* source, int flags)
{
    if (!target)
        return DYNARRAY_OK;
    if (flags & DYNARRAY_COPY_ALLOC) {
        if (!source) {
            DynArrayClear(target);
            return DYNARRAY_OK;
        }
        *target = *source;
        // The assignment copied the source's address; it is cleared so that the target never
        // appears to own that block.
        target->data = nullptr;
        if (DynArrayAlloc(target)) {
            target->count = 0;
            return DYNARRAY_MEMORY;
        }
    } else {
        if (!source || target->count != source->count || target->elemSize != source->elemSize
            || target->childAccessor != source->childAccessor)
            return DYNARRAY_SHAPE;
        if (source->data && !target->data)
            return DYNARRAY_NO_DATA;
        DynArrayZero(target);
    }
    if (!source->data || !target->data)
        return DYNARRAY_OK;
    std::memcpy(target->data, source->data, byteSize(source));

    // The copied element bytes still name the source's children: empty every
    // child slot first so that a failure never frees what belongs to the source.
    int rc = DYNARRAY_OK;
    if (source->childAccessor) {
        for (uint32_t i = 0; i < source->count && !rc; ++i) {
            DynArray child;
            for (int k = 0; getChild(element(source, i), k, source->childAccessor, &child); ++k)
                if (!setEmptyChild(element(target, i), k, target->childAccessor, child)) {
                    rc = DYNARRAY_CHILD_REFUSED;
                    break;
                }
        }
        // Children are read from the source, since the target's slots are empty by now, and each
        // finished copy is stored in the target's matching slot.
        for (uint32_t i = 0; i < source->count && !rc; ++i) {
            DynArray child;
            for (int k = 0; getChild(element(source, i), k, source->childAccessor, &child); ++k) {
                DynArray copy;
                // The local copy needs no initialisation: the allocating mode overwrites the whole
                // descriptor, and after a failure it is left empty, so freeing it below is
                // harmless.
                rc = DynArrayCopy(&copy, &child, DYNARRAY_COPY_ALLOC);
                if (!rc && !setChild(element(target, i), k, target->childAccessor, &copy))
                    rc = DYNARRAY_CHILD_REFUSED;
                if (rc) {
                    DynArrayFree(&copy, DYNARRAY_FREE_DATA);
                    break;
                }
            }
        }
    }
    if (rc) {
        if (rc == DYNARRAY_CHILD_REFUSED) {
            // Slots that refused an empty child may still hold source addresses:
            // drop the element bytes without following them.
            DynArrayZero(target);
        } else {
            // Every slot is now either empty or holds a finished copy, so following them frees
            // only the target's own memory.
            DynArrayFree(target, 0);
            DynArrayZero(target);
        }
        if (flags & DYNARRAY_COPY_ALLOC) {
            std::free(target->data);
            target->data = nullptr;
            target->count = 0;
        }
    }
    return rc;
}

// On entry length is the buffer size, on return the bytes written. A null buffer sets no limit and
// yields the size needed, so callers can measure, allocate and call again.
int DynArraySerialize(void* buffer, uint32_t* length, const DynArray* a)
{
    if (!length)
        return DYNARRAY_NO_WRITE_LENGTH;
    uint64_t written = 0;
    int rc = a ? serialize(static_cast<uint8_t*>(buffer), buffer ? *length : UINT64_MAX, &written, a) : 0;
    *length = static_cast<uint32_t>(written);
    return rc;
}

// The caller supplies the array with count set and the element block allocated, because the serial
// form does not record the top-level count. On return length is the number of bytes consumed.
int DynArrayDeserialize(DynArray* a, const void* buffer, uint32_t* length)
{
    if (!length)
        return DYNARRAY_NO_READ_LENGTH;
    if (!a)
        return DYNARRAY_OK;
    if (a->count && !a->data)
        return DYNARRAY_NO_DATA;
    uint64_t consumed = 0;
    int rc = deserialize(a, static_cast<const uint8_t*>(buffer), buffer ? *length : 0, &consumed);
    // Frees the children built before the failure but keeps the element block, which belongs to
    // the caller.
    if (rc && rc != DYNARRAY_NO_DATA)
        DynArrayFree(a, 0);
    *length = static_cast<uint32_t>(consumed);
    return rc;
}

int DynArrayCopyRange(void* buffer, uint32_t* length, const DynArray* a, uint32_t position, uint32_t count)
{
    if (!length)
        return DYNARRAY_NO_WRITE_LENGTH;
    if (buffer && *length < 4)
        return DYNARRAY_BUFFER_SMALL;
    DynArray view;
    DynArraySubArray(a, position, static_cast<int32_t>(count), &view);
    // Four bytes are set aside for the leading count. A range of three 8-byte elements without
    // children therefore takes 4 + 24 = 28 bytes.
    uint32_t rest = buffer ? *length - 4 : 0;
    int rc = DynArraySerialize(buffer ? static_cast<uint8_t*>(buffer) + 4 : nullptr, &rest, &view);
    if (buffer)
        std::memcpy(buffer, &count, 4);
    *length = rest + 4;
    return rc;
}

// Inserts the elements of a buffer made by DynArrayCopyRange before position, or at the end if
// position is larger. On return length is the bytes consumed including the count, or 0 if the
// input was refused before the array grew.
int DynArrayPasteRange(DynArray* a, const void* buffer, uint32_t* length, uint32_t position)
{
    if (!length)
        return DYNARRAY_NO_READ_LENGTH;
    uint32_t avail = *length;
    *length = 0;
    if (!a || !buffer || avail < 4)
        return DYNARRAY_BUFFER_SHORT;
    uint32_t n;
    std::memcpy(&n, buffer, 4);
    // A count that the buffer cannot hold is refused before the array grows.
    if (a->elemSize > 0 && uint64_t(n) * uint64_t(a->elemSize) > avail - 4)
        return DYNARRAY_BUFFER_SHORT;
    if (n > uint32_t(INT32_MAX))
        return DYNARRAY_MEMORY;
    if (position > a->count)
        position = a->count;
    if (DynArrayResize(a, position, static_cast<int32_t>(n)))
        return DYNARRAY_MEMORY;
    // The view covers just the new elements, so a failed read frees their children and leaves the
    // neighbours alone. The new elements themselves stay in the array.
    DynArray view;
    DynArraySubArray(a, position, static_cast<int32_t>(n), &view);
    uint32_t rest = avail - 4;
    int rc = DynArrayDeserialize(&view, static_cast<const uint8_t*>(buffer) + 4, &rest);
    *length = rest + 4;
    return rc;
}

int DynArraySort(DynArray* a)
{
    if (!a || !a->compare || !a->data || a->elemSize <= 0 || a->count < 2)
        return 0;
    // Moves whole elements as raw bytes. Child slots travel with their element, so no child has to
    // be copied. The order of equal elements is unspecified.
    std::qsort(a->data, a->count, static_cast<size_t>(a->elemSize), a->compare);
    return 1;
}

// Sorts, then keeps one element of each run that compares equal. Values 1 1 2 2 3 become 1 2 3
// with count 3. The block is not shrunk.
int DynArraySortUnique(DynArray* a)
{
    if (!DynArraySort(a))
        return 0;
    const size_t es = static_cast<size_t>(a->elemSize);
    // k is the last element kept and j the next one to examine.
    uint32_t k = 0, j = 1;
    while (j < a->count) {
        uint32_t run = j;
        while (j < a->count && a->compare(element(a, k), element(a, j)) == 0)
            ++j;
        // Only the duplicates from run to j are freed. Element j starts the next run and is moved
        // down to k with its children; its old place is not freed, or the moved element would lose
        // them.
        freeChildren(a, run, j, true);
        if (j >= a->count)
            break;
        ++k;
        if (k != j)
            std::memcpy(element(a, k), element(a, j), es);
        ++j;
    }
    a->count = k + 1;
    return 1;
}

uint32_t DynArrayChildCount(void* elem, int index, DynArrayChildAccessor acc)
{
    DynArray child;
    return elem && getChild(elem, index, acc, &child) ? child.count : 0;
}

int DynArrayChildDeleteRange(void* elem, int index, DynArrayChildAccessor acc, uint32_t position, uint32_t length)
{
    DynArray child;
    if (!elem || !getChild(elem, index, acc, &child))
        return 0;
    // The result is stored back even after an error, because the count or address in the local
    // descriptor may have changed.
    int rc = DynArrayDeleteRange(&child, position, length);
    if (!setChild(elem, index, acc, &child))
        return DYNARRAY_CHILD_REFUSED;
    return rc;
}

int DynArrayChildCopyRange(void* buffer, uint32_t* length, void* elem, int index, DynArrayChildAccessor acc,
                           uint32_t position, uint32_t count)
{
    DynArray child;
    if (!elem || !getChild(elem, index, acc, &child)) {
        if (length)
            *length = 0;
        return 0;
    }
    int rc = DynArrayCopyRange(buffer, length, &child, position, count);
    if (!setChild(elem, index, acc, &child))
        return DYNARRAY_CHILD_REFUSED;
    return rc;
}

int DynArrayChildPasteRange(void* elem, int index, DynArrayChildAccessor acc, const void* buffer,
                            uint32_t* length, uint32_t position)
{
    DynArray child;
    if (!elem || !getChild(elem, index, acc, &child)) {
        if (length)
            *length = 0;
        return 0;
    }
    // Growing may have moved the block before the read failed, so the element must be given the
    // new address whatever the result.
    int rc = DynArrayPasteRange(&child, buffer, length, position);
    if (!setChild(elem, index, acc, &child))
        return DYNARRAY_CHILD_REFUSED;
    return rc;
}

int DynArrayChildSort(void* elem, int index, DynArrayChildAccessor acc)
{
    DynArray child;
    if (!elem || !getChild(elem, index, acc, &child))
        return 0;
    // Needs no store: sorting works inside the child's block and changes neither its address nor
    // its count.
    return DynArraySort(&child);
}

int DynArrayChildSortUnique(void* elem, int index, DynArrayChildAccessor acc)
{
    DynArray child;
    if (!elem || !getChild(elem, index, acc, &child))
        return 0;
    if (!DynArraySortUnique(&child))
        return 0;
    // The count may have dropped, and without this store the element would still count duplicates
    // whose children are gone.
    setChild(elem, index, acc, &child);
    return 1;
}

// Replaces the child by an array of one element, zeroed and then passed to elementInit if there is
// one. A missing child gives 0, like success.
int DynArrayChildCreateInitial(void* elem, int index, DynArrayChildAccessor acc)
{
    DynArray old;
    if (!elem || !getChild(elem, index, acc, &old))
        return 0;
    DynArray fresh = old;
    fresh.count = 1;
    fresh.data = nullptr;
    if (DynArrayAlloc(&fresh) || !fresh.data)
        return DYNARRAY_MEMORY;
    if (fresh.elementInit)
        fresh.elementInit(fresh.data);
    if (!setChild(elem, index, acc, &fresh)) {
        DynArrayFree(&fresh, DYNARRAY_FREE_DATA);
        return DYNARRAY_CHILD_REFUSED;
    }
    // The old child is freed only after the new one is stored, so a failed allocation or a refusal
    // leaves the element with its previous child intact.
    DynArrayFree(&old, DYNARRAY_FREE_DATA);
    return 0;
}
