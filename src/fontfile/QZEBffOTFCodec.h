// The one place where table nodes reach the table codec library: a decoder,
// an encoder and a release routine per tag, over an untyped record. A table
// node that decodes with the codec names its adapter and inherits
// QZEBffOTFRecordNode; nothing else in the node classes calls a codec.
#pragma once

#include "sfnt/sfnt_base.h"

#include <cstdint>

struct QZEBffOTFCodec {
    uint32_t tag;
    SfntResult (*decode)(const uint8_t* bytes, uint32_t length, void** record);
    SfntResult (*encode)(const void* record, uint8_t** bytes, uint32_t* length);
    void (*release)(void** record);
};

// An adapter over a codec's typed routines, for example
//   QZEBFF_OTF_CODEC('head', SfntHead, SfntExtIntHead, SfntIntExtHead, SfntFreeHead)
// The decoder takes (bytes, length, Record**), the encoder (const Record*,
// uint8_t**, uint32_t*), the release routine (Record**). Routines of another
// shape get a lambda of their own in a hand-written QZEBffOTFCodec.
#define QZEBFF_OTF_CODEC(tagValue, Record, decodeFn, encodeFn, freeFn)                                    \
    QZEBffOTFCodec{                                                                                         \
        uint32_t(tagValue),                                                                                 \
        [](const uint8_t* b, uint32_t n, void** r) -> SfntResult {                                         \
            Record* typed = nullptr;                                                                        \
            SfntResult rc = decodeFn(b, n, &typed);                                                         \
            *r = typed;                                                                                     \
            return rc;                                                                                      \
        },                                                                                                  \
        [](const void* r, uint8_t** b, uint32_t* n) -> SfntResult {                                        \
            return encodeFn(static_cast<const Record*>(r), b, n);                                           \
        },                                                                                                  \
        [](void** r) {                                                                                      \
            Record* typed = static_cast<Record*>(*r);                                                       \
            freeFn(&typed);                                                                                 \
            *r = nullptr;                                                                                   \
        }}
