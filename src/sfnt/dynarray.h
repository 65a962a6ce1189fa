// Nested dynamic array: a descriptor of a plain array of fixed-size elements
// whose elements may own further arrays (children) to any depth. The element
// kinds are known only by their size and three functions; the routines copy,
// free, serialise, sort and edit whole trees without knowing the layouts.
#pragma once

#include <cstdint>

struct DynArray;

// mode 0: fill `descriptor` with child number `index` of the element and
// return it (null: no such child; the first null ends the children).
// mode 1: store the descriptor's count and data as that child (null: refused).
typedef DynArray* (*DynArrayChildAccessor)(void* element, int index, DynArray* descriptor, int mode);
typedef int (*DynArrayCompare)(const void* a, const void* b);
typedef void (*DynArrayElementInit)(void* element);

struct DynArray {
    uint32_t count;
    void* data;                        // count * elemSize bytes, null when count is 0
    int32_t elemSize;
    DynArrayChildAccessor childAccessor;
    DynArrayCompare compare;
    DynArrayElementInit elementInit;
};

enum : int {
    DYNARRAY_OK = 0,
    DYNARRAY_NO_WRITE_LENGTH = 2,  // serialise / copy range without a length
    DYNARRAY_NO_READ_LENGTH = 3,   // deserialise / paste range without a length
    DYNARRAY_NO_DATA = 4,          // elements but no data
    DYNARRAY_SHAPE = 5,            // copy into an array of another shape
    DYNARRAY_BUFFER_SMALL = 6,     // output buffer too small
    DYNARRAY_BUFFER_SHORT = 7,     // input holds fewer bytes than needed
    DYNARRAY_CHILD_REFUSED = 8,    // accessor refused to store a child
    DYNARRAY_MEMORY = 9,           // out of memory
};

enum : int { DYNARRAY_FREE_DATA = 2, DYNARRAY_COPY_ALLOC = 2 };

// Descriptors.
DynArray* DynArrayInit(uint32_t count, void* data, int32_t elemSize, DynArrayChildAccessor childAccessor,
                       DynArrayCompare compare, DynArrayElementInit elementInit, DynArray* descriptor);
DynArray* DynArrayInitEmpty(int32_t elemSize, DynArrayChildAccessor childAccessor, DynArrayCompare compare,
                            DynArrayElementInit elementInit, DynArray* descriptor);
void DynArraySetData(uint32_t count, void* data, DynArray* descriptor);
void DynArraySetCompare(DynArrayCompare compare, DynArrayElementInit elementInit, DynArray* descriptor);
void DynArrayClear(DynArray* descriptor);
void* DynArrayItem(const DynArray* array, uint32_t index);
DynArray* DynArraySubArray(const DynArray* array, uint32_t position, int32_t length, DynArray* view);
void DynArrayClampRange(const DynArray* array, uint32_t* position, int32_t* length);

// Memory.
int DynArrayAlloc(DynArray* array);
int DynArrayResize(DynArray* array, uint32_t position, int32_t length);
void DynArrayZero(DynArray* array);
void DynArrayFree(DynArray* array, int flags);
void DynArrayFreeRange(DynArray* array, uint32_t position, uint32_t length);
int DynArrayDeleteRange(DynArray* array, uint32_t position, uint32_t length);

// Copying and serialising. The clipboard form of a range is a native 32-bit
// element count followed by the serial form; it never leaves the process.
int DynArrayCopy(DynArray* target, const DynArray* source, int flags);
int DynArraySerialize(void* buffer, uint32_t* length, const DynArray* array);
int DynArrayDeserialize(DynArray* array, const void* buffer, uint32_t* length);
int DynArrayCopyRange(void* buffer, uint32_t* length, const DynArray* array, uint32_t position, uint32_t count);
int DynArrayPasteRange(DynArray* array, const void* buffer, uint32_t* length, uint32_t position);

// Sorting: 1 when something was done.
int DynArraySort(DynArray* array);
int DynArraySortUnique(DynArray* array);

// Children of one element.
uint32_t DynArrayChildCount(void* element, int index, DynArrayChildAccessor accessor);
int DynArrayChildDeleteRange(void* element, int index, DynArrayChildAccessor accessor, uint32_t position,
                             uint32_t length);
int DynArrayChildCopyRange(void* buffer, uint32_t* length, void* element, int index, DynArrayChildAccessor accessor,
                           uint32_t position, uint32_t count);
int DynArrayChildPasteRange(void* element, int index, DynArrayChildAccessor accessor, const void* buffer,
                            uint32_t* length, uint32_t position);
int DynArrayChildSort(void* element, int index, DynArrayChildAccessor accessor);
int DynArrayChildSortUnique(void* element, int index, DynArrayChildAccessor accessor);
int DynArrayChildCreateInitial(void* element, int index, DynArrayChildAccessor accessor);
