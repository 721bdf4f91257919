// The list of chats, the search through their messages, and the tray's list of unread chats.

import { call, listen } from './bridge.js';
import { currentChat, isInView, openChat, refreshMessages } from './conversation.js';
import { byId, clock, coalesced, element, renderList, renderRows, row } from './dom.js';

function chatRow(chat) {
  const properties = { className: chat.chatId === currentChat?.chatId ? 'current' : '', onclick: () => choose(chat) };
  const badge = chat.unreadMsgCount > 0 && element('span', { className: 'badge' }, String(chat.unreadMsgCount));
  return row(chat.chatName, chat.lastMsgSummary, properties, element('small', {}, clock(chat.lastUpdateTime)), badge);
}

async function search(keyword) {
  const { chatRecord } = await call('search', 'globalSearch', { keyword, type: ['chatRecord'], pageIndex: 0, pageSize: 50 });
  return chatRecord.dataList;
}

const foundRow = (chat) => row(chat.chatName, `${chat.matchedMsgCount} 条相关记录`, { onclick: () => choose(chat) });

function feedTray(chats) {
  const unread = chats.filter((chat) => chat.unreadMsgCount > 0 && !chat.isMute).map((chat) => ({
    sessionId: chat.chatId,
    id: chat.chatId.slice(1),
    isGroup: chat.isGroupChat,
    name: chat.chatName,
    lastMsgSummary: chat.lastMsgSummary,
    unreadCount: chat.unreadMsgCount,
    updateTime: Number(chat.lastUpdateTime),
    avatarUrl: chat.groupAvatarUrl,
    avatarUser: chat.avatarUser,
  }));
  call('system', 'postEvent', { eventId: 'custom.session.change', param: JSON.stringify(unread) });
}

// What the search box finds has a list of its own, and the chat list waits hidden meanwhile: on a large account it
// has thousands of rows, too many to take down at the first key and to make again once the box is cleared.
function draw(chats, found) {
  const list = byId('chat-list');
  const foundList = byId('found-list');
  list.hidden = Boolean(found);
  foundList.hidden = !found;
  if (found) renderList(foundList, found, () => found.map(foundRow));
  else renderRows(list, chats, (chat) => chat.chatId, (chat) => JSON.stringify([chat, chat.chatId === currentChat?.chatId]), chatRow);
}

// Set while the page opens again the chat that it showed, so that the list does not open one of its own meanwhile.
let returning = null;
// The chat list as last read. Every change to it raises an event that reads it again, so the search box draws from
// this: on a large account the list is megabytes, too much to read again at each key.
let listed = [];

// The list, or what the search box finds; what was typed during a search is looked for once it has ended.
const showList = coalesced(async () => {
  const keyword = byId('search').value.trim();
  draw(listed, keyword ? await search(keyword) : null);
});

export const refreshChats = coalesced(async () => {
  let chats = await call('chat', 'getSessionList');
  if (!currentChat && !returning && chats.length > 0) {
    listed = chats;
    // The list is there before the first chat, which waits for its messages.
    if (!byId('search').value.trim()) draw(chats, null);
    await openChat(chats[0]);
  }
  const read = chats.find((chat) => chat.chatId === currentChat?.chatId && chat.unreadMsgCount > 0);
  if (read && isInView()) {
    const { result } = await call('chat', 'setChatUnreadCount', { chatId: read.chatId, unreadCount: 0 });
    // Reading the whole list again for one count takes long on a large account; whatever else changed meanwhile
    // raises an event of its own, which reads it again.
    if (result) chats = chats.map((chat) => (chat === read ? { ...chat, unreadMsgCount: 0 } : chat));
    else chats = await call('chat', 'getSessionList');
  }
  listed = chats;
  await showList();
  feedTray(chats);
});

// The list is drawn while the chat opens, and once more when it has.
export function returnTo(opening) {
  returning = opening.finally(() => {
    returning = null;
    refreshChats();
  });
  refreshChats();
}

export async function choose(chat) {
  await openChat(chat);
  refreshChats();
}

function refreshAll() {
  refreshChats();
  refreshMessages();
}

const CHANGES = [
  'chat.message.receivenewmsg', 'chat.message.syncfinish', 'chat.message.readack', 'chat.message.revoke',
  'chat.message.replyemoji', 'chat.message.deleted', 'chat.messagelist.roamfinish', 'chat.chat.unreadcleared',
  'chat.chat.optchanted', 'chat.chatlist.changed',
];
for (const eventId of CHANGES) listen(eventId, refreshAll);
listen('CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION', async ({ id }) => choose(await call('chat', 'getChatInfo', { chatId: id })));
window.addEventListener('focus', refreshAll);
window.addEventListener('chatchanged', refreshAll);
byId('search').oninput = showList;
