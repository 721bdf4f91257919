// The open chat: its history, and sending and revoking.

import { call } from './bridge.js';
import { bubble, byId, clock, coalesced, element, messageRow, onEnter, showTab } from './dom.js';
import { ownUid } from './user.js';

export const ContentType = { text: 1, picture: 2, file: 43 };
// Notices and the tips that replace revoked messages begin here.
const FIRST_NOTICE_TYPE = 61;
const SEND_FAILED = 2;
const PAGE_SIZE = 30;

export let currentChat = null;
let shownCount = PAGE_SIZE;
// Only opening a chat and scrolling back may ask the server: the event that ends a fetch leads to a refresh itself.
let mayFetch = false;

const changed = () => window.dispatchEvent(new Event('chatchanged'));

function pictureOf(message, extra) {
  const query = new URLSearchParams({ id: message.message.seqId, type: 'image', url: message.message.message });
  const preview = { chatId: message.chatId, msgId: message.msgId, fileType: 0, fileUrl: message.message.message, fileName: extra.fileName };
  return element('img', { className: 'bubble', src: `localresource://chat?${query}`, onclick: () => call('chat', 'previewChatFile', preview) });
}

function fileOf(message, extra) {
  const file = { ...extra, chatId: message.chatId, seqId: message.message.seqId, type: 'file', localPath: message.localPath };
  return element('a', { className: 'bubble', onclick: () => call('filetrans', 'autoOpenFile', file) }, extra.fileName);
}

function bodyOf(message) {
  const { type, extdata } = message.message;
  if (type === ContentType.picture) return pictureOf(message, JSON.parse(extdata || '{}'));
  if (type === ContentType.file) return fileOf(message, JSON.parse(extdata || '{}'));
  return bubble(message.message.message);
}

function ownActions(message) {
  if (message.msgState === SEND_FAILED)
    return element('button', { className: 'failed', onclick: () => send(message.message, message.chatId) }, '发送失败，点击重发');
  const revoke = () => call('chat', 'revokeMessage', { chatId: message.chatId, msgId: message.msgId }).then(changed);
  return element('button', { className: 'plain', onclick: revoke }, '撤回');
}

function readMark(message) {
  if (!message.chatId.startsWith('g')) return message.hasAcked ? '已读' : '未读';
  return message.unreadCount > 0 ? `${message.unreadCount} 人未读` : '全部已读';
}

function rowOf(message) {
  if (message.message.type >= FIRST_NOTICE_TYPE)
    return element('li', { className: 'tip' }, message.message.message);
  const isOwn = message.fromUserId === ownUid;
  const caption = [isOwn ? readMark(message) : message.fromUserName, clock(message.sendTime)].join('  ');
  return messageRow(message.fromUserName, isOwn, element('small', {}, isOwn && ownActions(message), caption), bodyOf(message));
}

export const refreshMessages = coalesced(async () => {
  if (!currentChat) return;
  const { chatId } = currentChat;
  const onlyLocalMsg = !mayFetch;
  mayFetch = false;
  const { data } = await call('chat', 'getMessageListByChatId', { chatId, count: shownCount, onlyLocalMsg });
  const messages = (data.msgList ?? []).sort((a, b) => a.sendTime - b.sendTime);

  const list = byId('messages');
  const fromBottom = list.scrollHeight - list.scrollTop;
  list.replaceChildren(...messages.map(rowOf));
  list.scrollTop = list.scrollHeight - fromBottom;
  list.onscroll = () => {
    if (list.scrollTop > 0 || messages.length < shownCount) return;
    shownCount += PAGE_SIZE;
    mayFetch = true;
    refreshMessages();
  };

  for (const { fromUserId, needFeedBack, hasAcked, msgId } of messages) {
    if (fromUserId !== ownUid && needFeedBack && !hasAcked && document.hasFocus()) call('chat', 'sendAck', { chatId, msgId });
  }
});

export async function openChat(chat) {
  const composer = byId('composer');
  if (currentChat) call('chat', 'saveChatDraft', { chatId: currentChat.chatId, draftContentText: composer.value });
  currentChat = chat;
  shownCount = PAGE_SIZE;
  mayFetch = true;
  composer.value = chat.draft ?? '';
  byId('chat-name').textContent = chat.chatName;
  byId('show-members').hidden = !chat.chatId.startsWith('g');
  byId('members').hidden = true;
  byId('conversation').hidden = false;
  byId('messages').replaceChildren();
  showTab('chats');
  composer.focus();
  await refreshMessages();
}

// A message that has a sequence number already is sent again under it.
export async function send(message, chatId = currentChat.chatId) {
  const seqId = message.seqId ?? (await call('chat', 'getSeqId')).seqId;
  await call('chat', 'sendMessage', { chatId, needFeedBack: true, message: { ...message, seqId } });
  changed();
}

onEnter(byId('composer'), (text) => send({ type: ContentType.text, message: text }));

byId('show-members').onclick = async () => {
  const { members } = await call('chat', 'getGroupMembersBatch', { groupId: currentChat.chatId.slice(1) });
  byId('members').textContent = members.map((member) => member.userName).join('、');
  byId('members').hidden = !byId('members').hidden;
};
