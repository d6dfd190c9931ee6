#pragma once

#include <discwriter/t_cd_task.h>

namespace discwriter {

// A list of task records as the list operations return it: nodes, records and
// history texts allocated with malloc, owned by the caller.
struct cd_task_list {
  t_cd_task* task;
  cd_task_list* next;
};

// Frees a whole list: every node, record and history text.
void FreeTaskList(cd_task_list* list);

}  // namespace discwriter
