// The organisation's directory, from which chats and groups are started.

import { call, listen } from './bridge.js';
import { choose } from './chat_list.js';
import { byId, coalesced, element, row } from './dom.js';

// From the organisation's root to the department that is shown.
let trail = [];
const ticked = new Map();

function memberRow(user) {
  const tick = element('input', { type: 'checkbox', checked: ticked.has(user.uid) });
  tick.onclick = (event) => {
    event.stopPropagation();
    if (tick.checked) ticked.set(user.uid, user.name);
    else ticked.delete(user.uid);
  };
  const onclick = () => choose({ chatId: `u${user.uid}`, chatName: user.name });
  return row(user.name, [user.title, user.mobile].filter(Boolean).join(' · '), { onclick }, tick);
}

function goTo(steps) {
  trail = steps;
  refreshDirectory();
}

export const refreshDirectory = coalesced(async () => {
  if (trail.length === 0) {
    const [organisation] = await call('contact', 'getOrgList');
    if (!organisation) return;
    trail = [{ orgId: organisation.id, deptId: 0, deptName: organisation.name }];
  }
  const { orgId, deptId } = trail[trail.length - 1];
  const { depts, users } = await call('contact', 'getDeptsAndUsersByOrgIdAndDeptId', { orgId, deptId });
  byId('directory-path').replaceChildren(...trail.map((step, index) =>
    element('button', { className: 'plain', onclick: () => goTo(trail.slice(0, index + 1)) }, step.deptName)));
  byId('directory-list').replaceChildren(
    ...depts.map((dept) => row(dept.deptName, `${dept.usersCount} 人`, { onclick: () => goTo([...trail, { ...dept, orgId }]) })),
    ...users.map(memberRow));
});

byId('create-group').onclick = async () => {
  const groupName = byId('group-name').value;
  const members = [...ticked].map(([userId, userName]) => ({ userId, userName, isActive: true }));
  const { groupId } = await call('chat', 'createGroup', { orgId: trail[0].orgId, groupName, members });
  if (!groupId) throw new Error('群聊创建失败');
  ticked.clear();
  refreshDirectory();
  await choose({ chatId: `g${groupId}`, chatName: groupName });
};

listen('contact.user.syncfinish', refreshDirectory);
