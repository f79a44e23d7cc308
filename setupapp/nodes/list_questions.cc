/*
 * Keeps the rows of list questions in step with the elements that ExpandList gives for them.
 * AddControlNodes appends the rows to a body; SyncFormNodes goes through a page's controls and has
 * SyncList refill or replace the rows of each list. A row owns its element, and the list named in
 * that element tells whose row it is.
 */
#include "setupapp/nodes/list_questions.h"

#include <algorithm>

#include "engine/ifr/conditions.h"
#include "engine/upcalls.h"
#include "setupapp/advanced/form_menu.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"

namespace setupapp {
namespace {

using engine::CONTROL_RECORD;
using engine::ExpandList;
using engine::ListElements;

void AddElementRows(LayoutNode& body, ListElements elements) {
  for (auto& element : elements) {
    LayoutNode& row = AddQuestionRow(body, element->control);
    row.element = std::move(element);
  }
}

void SyncList(LayoutNode& body, std::span<CONTROL_RECORD* const> later_controls, const CONTROL_RECORD& list) {
  const auto is_of_list = [&list](const NodeTree& row) {
    return row->element && row->element->list == &list;
  };
  auto& rows = body.children;
  ListElements elements = ExpandList(list);

  // With the same number of elements the rows stay and are refilled in order. Only their texts are
  // marked, so there is no rebuild.
  if (static_cast<size_t>(std::ranges::count_if(rows, is_of_list)) == elements.size()) {
    auto element = elements.begin();
    for (const NodeTree& row : rows) {
      if (!is_of_list(row)) continue;
      *row->element = std::move(**element++);
      MarkNodeTextsDirty(*row);
    }
    return;
  }

  // Backwards, because a removal shifts the rows behind it.
  for (size_t i = rows.size(); i-- > 0;) {
    if (is_of_list(rows[i])) RemoveChildNode(body, *rows[i]);
  }
  // All later controls are searched, not just the next one, which may have no row. When none has a
  // row, the place is the end.
  const auto place =
      std::ranges::find_if(rows,
                           [later_controls](const NodeTree& row) {
                             return std::ranges::count(later_controls, row->element ? row->element->list
                                                                                    : row->item.control) > 0;
                           }) -
      rows.begin();
  const auto appended = std::ssize(rows);
  AddElementRows(body, std::move(elements));
  // Moves the new rows from the end to their place. With place 1 and two new rows, A, B, C, n1, n2
  // becomes A, n1, n2, B, C.
  std::rotate(rows.begin() + place, rows.begin() + appended, rows.end());
  body.MarkDirty(Dirty::kRebuild);
}

}  // namespace

bool IsListQuestion(const CONTROL_RECORD& control) {
  return HasQuestionRow(control) && engine::GetConditionValue(control) == engine::kSpecialList;
}

void AddControlNodes(LayoutNode& body, const CONTROL_RECORD& list) { AddElementRows(body, ExpandList(list)); }

void SyncFormNodes(LayoutNode& body, const engine::PAGE_RECORD& page) {
  const std::span<CONTROL_RECORD* const> controls = page.controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (IsListQuestion(*controls[i])) SyncList(body, controls.subspan(i + 1), *controls[i]);
  }
}

}  // namespace setupapp
