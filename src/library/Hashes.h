#pragma once
// The keyed object table: object references under byte-string keys, found
// through 128 fixed buckets, optionally owned by the table.

#include "base/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class EHashError : public Exception {
public:
    using Exception::Exception;
};
class EHashFindError : public EHashError {
public:
    using EHashError::EHashError;
};
class EHashInvalidKeyError : public EHashError {
public:
    using EHashError::EHashError;
};

// What the table stores: any object with a virtual destructor.
class TObject {
public:
    virtual ~TObject() = default;
};

struct THashRecord {
    std::uint32_t Hash;
    std::int32_t ItemIndex;
    std::string Key;
};

class THash {
public:
    virtual ~THash() = default;

    static std::uint32_t HashKey(std::string_view key);

protected:
    THash();

    struct TFound {
        bool found;
        std::int32_t bucket;
        std::size_t position;
    };
    TFound FindKey(std::string_view key) const;
    std::int32_t NextFreeIndex();

    // The item store that a subclass provides.
    virtual void DeleteItem(std::int32_t index) = 0;
    virtual void MoveItem(std::int32_t from, std::int32_t to) = 0;
    virtual void SetItemCount(std::int32_t count) = 0;
    virtual void ClearItems() = 0;
    virtual std::int32_t HighItemIndex() const = 0;

    std::vector<std::vector<THashRecord>> Buckets;
    const std::int32_t BucketBits = 7;
    const std::int32_t BucketCount = 1 << BucketBits;
    const std::int32_t BucketMask = BucketCount - 1;
    std::vector<std::int32_t> FreeIndices;
};

class TObjectHash : public THash {
public:
    explicit TObjectHash(bool ownsObjects);
    ~TObjectHash() override;
    TObjectHash(const TObjectHash&) = delete;
    TObjectHash& operator=(const TObjectHash&) = delete;

    // Stores the object under the key; an owning table destroys what the key
    // held before, unless it is the very same object.
    void SetItem(std::string_view key, TObject* object);
    // The table takes the object only once the key is known to be valid; a
    // rejected key leaves it with the caller, who destroys it.
    void SetItem(std::string_view key, std::unique_ptr<TObject> object);
    TObject* GetItem(std::string_view key) const;

    std::int32_t HighItemIndex() const override;
    bool OwnsObjects() const { return ownsObjects_; }

protected:
    void DeleteItem(std::int32_t index) override;
    void MoveItem(std::int32_t from, std::int32_t to) override;
    void SetItemCount(std::int32_t count) override;
    void ClearItems() override;

private:
    void Release(TObject* object) const;
    void Store(const TFound& at, std::string_view key, TObject* object);

    std::vector<TObject*> Objects;
    bool ownsObjects_;
};
