/*
 * Lets a test check the order of engine callbacks: each hook appends its id and step name to a
 * vector supplied by the test, so recorders sharing one vector leave a single interleaved history.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace testing_support {

// A component that writes every lifecycle step it receives into a shared journal.
class Recorder : public engine::Component {
 public:
  static constexpr std::string_view kType = "Recorder";
  explicit Recorder(std::vector<std::string>& journal, std::string id = "r")
      : journal_(journal), id_(std::move(id)) {}

  void Note() { journal_.push_back(id_ + ":note"); }
  // With id "r", NoteInt(7) appends "r:note 7".
  void NoteInt(int v) { journal_.push_back(id_ + ":note " + std::to_string(v)); }
  static void describe(engine::Describe<Recorder>& d) {
    d.op("Note", &Recorder::Note);
    d.op("NoteInt", &Recorder::NoteInt);
    d.field("id", &Recorder::id_);
  }

 protected:
  void onCreate() override { journal_.push_back(id_ + ":create"); }
  void onActivate() override { journal_.push_back(id_ + ":activate"); }
  void onFirstFrame() override { journal_.push_back(id_ + ":first"); }
  void onFrame() override { journal_.push_back(id_ + ":frame"); }
  void onDeactivate() override { journal_.push_back(id_ + ":deactivate"); }
  void onDestroy() override { journal_.push_back(id_ + ":destroy"); }

 private:
  // Held by reference: the vector must outlive the component, since onDestroy still writes to it.
  std::vector<std::string>& journal_;
  std::string id_;
};

}  // namespace testing_support
