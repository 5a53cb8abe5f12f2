#include "library/Hashes.h"

#include "base/Words.h"

THash::THash() : Buckets(static_cast<std::size_t>(1 << 7)) {}

std::uint32_t THash::HashKey(std::string_view key) {
    if (key.empty())
        throw EHashInvalidKeyError(Word(TWord::EmptyKey));
    std::uint32_t h = 0x12345670u;
    for (unsigned char c : key) {
        h = (h << 4) + c;
        const std::uint32_t g = h & 0xF0000000u;
        // An OR, not an exclusive OR: the fold only ever sets bits.
        if (g != 0)
            h |= g >> 24;
    }
    return h;
}

THash::TFound THash::FindKey(std::string_view key) const {
    const std::uint32_t h = HashKey(key);
    const auto bucket = static_cast<std::int32_t>(h & static_cast<std::uint32_t>(BucketMask));
    const std::vector<THashRecord>& records = Buckets[static_cast<std::size_t>(bucket)];
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Key == key)
            return {true, bucket, i};
    return {false, bucket, 0};
}

std::int32_t THash::NextFreeIndex() {
    if (!FreeIndices.empty()) {
        const std::int32_t index = FreeIndices.back();
        FreeIndices.pop_back();
        return index;
    }
    return HighItemIndex() + 1;
}

TObjectHash::TObjectHash(bool ownsObjects) : ownsObjects_(ownsObjects) {}

TObjectHash::~TObjectHash() {
    if (ownsObjects_)
        for (TObject* object : Objects)
            Release(object);
}

void TObjectHash::Release(TObject* object) const {
    // The table's objects are handed over with their ownership; this is where
    // an owning table gives them up.
    std::unique_ptr<TObject> owned(object);
}

void TObjectHash::SetItem(std::string_view key, TObject* object) {
    Store(FindKey(key), key, object);
}

void TObjectHash::SetItem(std::string_view key, std::unique_ptr<TObject> object) {
    const TFound at = FindKey(key);
    Store(at, key, object.release());
}

void TObjectHash::Store(const TFound& at, std::string_view key, TObject* object) {
    std::vector<THashRecord>& bucket = Buckets[static_cast<std::size_t>(at.bucket)];
    if (at.found) {
        TObject*& slot = Objects[static_cast<std::size_t>(bucket[at.position].ItemIndex)];
        if (slot == object)
            return;
        if (ownsObjects_)
            Release(slot);
        slot = object;
        return;
    }
    const std::int32_t index = NextFreeIndex();
    if (index > HighItemIndex())
        Objects.resize(static_cast<std::size_t>(index) + 1, nullptr);
    Objects[static_cast<std::size_t>(index)] = object;
    bucket.push_back({HashKey(key), index, std::string(key)});
}

TObject* TObjectHash::GetItem(std::string_view key) const {
    const TFound at = FindKey(key);
    if (!at.found)
        throw EHashFindError(Format(TWord::KeyNotFound, {key}));
    return Objects[static_cast<std::size_t>(
        Buckets[static_cast<std::size_t>(at.bucket)][at.position].ItemIndex)];
}

std::int32_t TObjectHash::HighItemIndex() const {
    return static_cast<std::int32_t>(Objects.size()) - 1;
}

void TObjectHash::DeleteItem(std::int32_t index) {
    TObject*& slot = Objects[static_cast<std::size_t>(index)];
    if (ownsObjects_)
        Release(slot);
    slot = nullptr;
}

void TObjectHash::MoveItem(std::int32_t from, std::int32_t to) {
    Objects[static_cast<std::size_t>(to)] = Objects[static_cast<std::size_t>(from)];
}

void TObjectHash::SetItemCount(std::int32_t count) {
    Objects.resize(static_cast<std::size_t>(count), nullptr);
}

void TObjectHash::ClearItems() {
    if (ownsObjects_)
        for (TObject* object : Objects)
            Release(object);
    Objects.clear();
}
