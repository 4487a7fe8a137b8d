#include "calls/call_context.h"

#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "transport/transport.h"

namespace IPC {

CallContext::~CallContext() {
  if (pendingWriter_) pendingWriter_->Cancel();
  if (replyReader_) replyReader_->Release();
}

void CallContext::begun(Transport& transport, std::int32_t channel, std::unique_lock<std::mutex> lock,
                        RingWriter& writer) {
  lock_ = std::move(lock);
  transport_ = &transport;
  channel_ = channel;
  pendingWriter_ = &writer;
}

std::uint8_t CallContext::fail(std::uint8_t status) {
  stream_.setError();
  if (replyReader_) replyReader_->Release();
  replyReader_ = nullptr;
  if (lock_.owns_lock()) lock_.unlock();
  return status;
}

std::uint8_t CallContext::Call() {
  if (!transport_ || !pendingWriter_) return 1;
  RingWriter& writer = *pendingWriter_;
  pendingWriter_ = nullptr;
  if (!writer.Commit(stream_, transport_->closeEvent())) {
    transport_->checkWriter(writer);
    return 1;
  }

  RingReader& reader = transport_->replyReader(channel_);
  std::uint8_t* reply = nullptr;
  std::size_t length = 0;
  while (!reader.Read(reply, length)) {
    if (reader.allocationFailed()) {
      transport_->checkReader(reader);
      stream_.setError();
      return 1;
    }
    reader.Release();
    if (!transport_->closeEvent().Wait(*reader.dataEvent())) {
      stream_.setError();
      return 1;
    }
  }
  replyReader_ = &reader;
  stream_.Attach(reply, static_cast<std::int32_t>(length), false);

  std::uint8_t status = 0;
  if (!stream_.Byte(status)) return fail(6);
  if (status == 1) return 0;
  if (status != 3) return fail(6);
  std::uint8_t calleeStatus = 0;
  if (!stream_.Byte(calleeStatus)) return fail(6);
  return fail(calleeStatus);
}

}  // namespace IPC
