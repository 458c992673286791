#pragma once

// Plain models of the state that window controls hold. Core code reads and writes these;
// each Qt form binds its widgets to them (widget edits write the model, model writes call
// the change callback so the widget refreshes).

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ControlModel {
 public:
  using Listener = std::function<void()>;
  // One listener per control: the widget bound to it.
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 protected:
  void Changed() {
    if (listener_) listener_();
  }

 private:
  Listener listener_;
};

// An edit box. Numbers are read by their leading number; a text without one reads as 0.
class EditModel : public ControlModel {
 public:
  explicit EditModel(std::string text = {}) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Changed();
  }
  double Real() const;  // leading real number, 0 if none
  long Whole() const;   // leading whole number, 0 if none

 private:
  std::string text_;
};

// Leading-number rules shared with anything else that reads user texts.
double LeadingReal(const std::string& text);
long LeadingWhole(const std::string& text);

class CheckModel : public ControlModel {
 public:
  explicit CheckModel(bool checked = false) : checked_(checked) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    Changed();
  }

 private:
  bool checked_;
};

// A radio group: the 0-based index of the chosen item.
class RadioModel : public ControlModel {
 public:
  RadioModel(std::vector<std::string> items, int itemIndex)
      : items_(std::move(items)), itemIndex_(itemIndex) {}
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index) {
    if (index == itemIndex_) return;
    itemIndex_ = index;
    Changed();
  }

 private:
  std::vector<std::string> items_;
  int itemIndex_;
};

// A file dialog's file name.
class FileNameModel : public ControlModel {
 public:
  explicit FileNameModel(std::string name = {}) : name_(std::move(name)) {}
  const std::string& FileName() const { return name_; }
  void SetFileName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    Changed();
  }

 private:
  std::string name_;
};

// A multi-line text box (memo).
class MemoModel : public ControlModel {
 public:
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    Changed();
  }
  void Clear() { SetLines({}); }

 private:
  std::vector<std::string> lines_;
};
