// Class-wide allocation from blocks laid side by side: objects of one type made one after another
// lie together in memory, as in an array, yet each keeps its address for life. For the states
// that Bullet walks every step, which would otherwise lie scattered among the objects made between
// them. Made and freed on the main thread only.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TAXI_POOL_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define TAXI_POOL_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define TAXI_POOL_POISON(at, size) ((void)(at), (void)(size))
#define TAXI_POOL_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace engine {

// Derive `final` classes from it: `struct State final : BlockPool<State>`.
template <class T>
class BlockPool {
public:
    static void* operator new(std::size_t size) {
        (void)size;  // always sizeof(T): T is final
        return Blocks().Take();
    }
    static void operator delete(void* block) { Blocks().Give(block); }

private:
    static constexpr std::size_t kStride = (sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T);
    static constexpr std::size_t kPerChunk = 64;

    // Freed blocks are poisoned under AddressSanitizer, so a use after free is still caught.
    struct Store {
        std::vector<void*> spare;
        std::vector<void*> chunks;  // kept for the program's life: blocks are reused

        void* Take() {
            if (spare.empty()) Grow();
            void* block = spare.back();
            spare.pop_back();
            TAXI_POOL_UNPOISON(block, sizeof(T));
            return block;
        }
        void Give(void* block) {
            if (!block) return;
            TAXI_POOL_POISON(block, sizeof(T));
            spare.push_back(block);
        }
        // The lowest block is handed out first.
        void Grow() {
            auto* chunk = static_cast<char*>(::operator new(kStride * kPerChunk, std::align_val_t(alignof(T))));
            chunks.push_back(chunk);
            for (std::size_t i = kPerChunk; i-- > 0;) Give(chunk + i * kStride);
        }
    };
    // Never destroyed: a state may be freed by a static's destructor at exit.
    static Store& Blocks() {
        static Store& store = *new Store;
        return store;
    }
};

}  // namespace engine
