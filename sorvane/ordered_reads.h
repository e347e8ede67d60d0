// Work items done by a few threads at once and taken in their order: the listing reads many
// files at once, since on a shared folder each file costs round trips that would otherwise be
// waited for one after the other, and writes their lines in file-name order as soon as every
// line before is known. Only a bounded number of results waits to be taken, so memory stays
// flat however many items there are.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvane {

// The reads in flight when the caller does not say: enough to hide a share's round trips, few
// enough not to crowd a local disk.
inline constexpr std::size_t kDefaultReadsInFlight = 16;

template <class Result>
class OrderedReads {
 public:
  using Produce = std::function<Result(std::size_t index)>;
  // Takes the result of an item; false stops the work.
  using Take = std::function<bool(Result&&)>;
  // Called when the next result is not there yet, before waiting for it (to write what is held).
  using Waiting = std::function<bool()>;

  // Produces items 0..count-1 on `inFlight` threads (1: in the caller's thread alone) and hands
  // their results to `take` in order. False when `take` or `waiting` stopped the work.
  static bool run(std::size_t count, std::size_t inFlight, const Produce& produce, const Take& take,
                  const Waiting& waiting) {
    if (inFlight <= 1 || count <= 1) return runInOrder(count, produce, take);
    OrderedReads work(count, inFlight, produce);
    return work.takeAll(take, waiting);
  }

 private:
  // A worker's stack: the reading of one file needs a few KiB; small stacks keep the address
  // space flat too.
  static constexpr std::size_t kWorkerStack = 1024 * 1024;

  static bool runInOrder(std::size_t count, const Produce& produce, const Take& take) {
    for (std::size_t index = 0; index < count; ++index) {
      if (!take(produce(index))) return false;
    }
    return true;
  }

  OrderedReads(std::size_t count, std::size_t inFlight, const Produce& produce)
      : count_(count), produce_(produce), slots_(4 * inFlight) {
    startWorkers(std::min(inFlight, count));
  }

  ~OrderedReads() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    roomFreed_.notify_all();
    for (pthread_t worker : workers_) ::pthread_join(worker, nullptr);
  }

  OrderedReads(const OrderedReads&) = delete;
  OrderedReads& operator=(const OrderedReads&) = delete;

  // Starts as many workers as the system lets it; with none, the caller does every item.
  void startWorkers(std::size_t wanted) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return;
    ::pthread_attr_setstacksize(&attributes, kWorkerStack);
    for (std::size_t i = 0; i < wanted; ++i) {
      pthread_t worker{};
      if (::pthread_create(&worker, &attributes, &OrderedReads::work, this) != 0) break;
      workers_.push_back(worker);
    }
    ::pthread_attr_destroy(&attributes);
  }

  static void* work(void* self) {
    static_cast<OrderedReads*>(self)->workOn();
    return nullptr;
  }

  // Takes the next item while there is room for its result, and produces it.
  void workOn() {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex_);
        roomFreed_.wait(lock, [&] { return stopped_ || taken_ == count_ || resultHasRoom(); });
        if (stopped_ || taken_ == count_) return;
        index = taken_++;
      }
      produceInto(index);
    }
  }

  // Whether the next item's result has a free slot to wait in.
  bool resultHasRoom() const { return taken_ < handed_ + slots_.size(); }

  void produceInto(std::size_t index) {
    Result result = produce_(index);
    bool awaited = false;
    {
      const std::lock_guard lock(mutex_);
      slots_[index % slots_.size()] = std::move(result);
      awaited = index == handed_;
    }
    // Only the result the caller waits for wakes it.
    if (awaited) resultReady_.notify_one();
  }

  // The caller's part: each result in turn; an item no worker took yet, the caller produces.
  bool takeAll(const Take& take, const Waiting& waiting) {
    for (std::size_t index = 0; index < count_; ++index) {
      std::optional<Result> result = nextResult(index, waiting);
      if (!result) return false;
      if (!take(std::move(*result))) return false;
    }
    return true;
  }

  std::optional<Result> nextResult(std::size_t index, const Waiting& waiting) {
    std::unique_lock lock(mutex_);
    std::optional<Result>& slot = slots_[index % slots_.size()];
    if (!slot && taken_ == index) {
      // No worker is on it (none could start, or all are busy further on): done here.
      ++taken_;
      lock.unlock();
      produceInto(index);
      lock.lock();
    }
    if (!slot) {
      lock.unlock();
      if (!waiting()) return std::nullopt;
      lock.lock();
      resultReady_.wait(lock, [&] { return slot.has_value(); });
    }
    std::optional<Result> result = std::move(slot);
    slot.reset();
    ++handed_;
    const bool halfFreed = handed_ % (slots_.size() / 2) == 0;
    lock.unlock();
    // The workers are woken when half the slots are free again, not for every slot: a worker
    // woken per item would cost a switch per file.
    if (halfFreed) roomFreed_.notify_all();
    return result;
  }

  const std::size_t count_;
  const Produce& produce_;
  std::mutex mutex_;
  std::condition_variable roomFreed_;
  std::condition_variable resultReady_;
  std::vector<std::optional<Result>> slots_;
  std::size_t taken_ = 0;   // items given to a worker (or the caller)
  std::size_t handed_ = 0;  // results handed to the caller's `take`
  bool stopped_ = false;
  std::vector<pthread_t> workers_;
};

}  // namespace sorvane
