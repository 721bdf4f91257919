// The open chat: its history, sending, and what can be done to a message or to the whole chat.

import { call, perform } from './bridge.js';
import { bubble, byId, clock, coalesced, element, keepPlace, messageRow, onEnter, renderList, showTab, tell } from './dom.js';
import { ownName, ownUid } from './user.js';

export const ContentType = { text: 1, picture: 2, file: 43 };
// Notices and the tips that replace revoked messages begin here.
const FIRST_NOTICE_TYPE = 61;
const SEND_FAILED = 2;
const SENDING = 4;
const PAGE_SIZE = 30;
const CLEAR = '清空记录';
const CONFIRM_CLEAR = '确定清空？';

export let currentChat = null;
let shownCount = PAGE_SIZE;
// Only opening a chat and scrolling back may ask the server: the event that ends a fetch leads to a refresh itself.
let mayFetch = false;

export const changed = () => window.dispatchEvent(new Event('chatchanged'));

// What arrives in the open chat counts as read only while the user can see it.
export const isInView = () => document.hasFocus() && !byId('chats').hidden;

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

// A reaction is the word 赞: the pages' font has no emoji.
const LIKE = { emojiText: { content: '赞' } };

function action(label, onclick) {
  return element('button', { className: 'plain', onclick }, label);
}

function react(message, add, me) {
  const reaction = { ...LIKE, masterId: message.msgId, userName: me, bAdd: add };
  return perform('chat', 'sendReplyEmojiMsg', { groupId: message.chatId.slice(1), message: reaction }).then(changed);
}

function actions(message, isOwn, likers, me) {
  if (message.msgState === SEND_FAILED)
    return element('button', { className: 'failed', onclick: () => send(message.message, message.chatId) }, '发送失败，点击重发');
  // Until the server has given it its id, nothing can be done to it.
  if (message.msgState === SENDING) return null;
  const { chatId, msgId } = message;
  const liked = likers.includes(me);
  return element('span', { className: 'actions' },
    chatId.startsWith('g') && action(liked ? '取消赞' : '赞', () => react(message, !liked, me)),
    action('收藏', () => perform('chat', 'addCollect', { chatId, msgIds: [msgId] }).then(() => tell('已收藏'))),
    isOwn && action('撤回', () => perform('chat', 'revokeMessage', { chatId, msgId }).then(changed)),
    action('删除', () => perform('chat', 'deleteMessage', { chatId, msgId }).then(changed)));
}

function readMark(message) {
  if (message.msgState === SENDING) return '发送中';
  if (!message.chatId.startsWith('g')) return message.hasAcked ? '已读' : '未读';
  return message.unreadCount > 0 ? `${message.unreadCount} 人未读` : '全部已读';
}

function rowOf(message, likers, me) {
  if (message.message.type >= FIRST_NOTICE_TYPE)
    return element('li', { className: 'tip' }, message.message.message);
  const isOwn = message.fromUserId === ownUid;
  const caption = [isOwn ? readMark(message) : message.fromUserName, clock(message.sendTime)].join('  ');
  // The buttons go on the side away from the avatar, so that the caption keeps its place while they are hidden.
  const line = [element('span', { className: 'caption' }, caption), actions(message, isOwn, likers, me)];
  const reactions = likers.length > 0 && element('small', { className: 'reactions' }, `${LIKE.emojiText.content} ${likers.join('、')}`);
  return messageRow(message.fromUserName, isOwn, element('small', {}, ...(isOwn ? line.reverse() : line)), bodyOf(message), reactions);
}

// Who has liked each message of a group chat, by its id. A withdrawn reaction is no longer listed.
async function likersOf(chatId) {
  const likers = new Map();
  if (!chatId.startsWith('g')) return likers;
  const { data } = await call('chat', 'getReplyEmojiMsgList', { groupId: chatId.slice(1) });
  for (const { masterId, userName, emojiText } of data.msgList ?? []) {
    if (emojiText.content === LIKE.emojiText.content) likers.set(masterId, [...(likers.get(masterId) ?? []), userName]);
  }
  return likers;
}

export const refreshMessages = coalesced(async () => {
  if (!currentChat) return;
  const { chatId } = currentChat;
  const onlyLocalMsg = !mayFetch;
  mayFetch = false;
  const { data } = await call('chat', 'getMessageListByChatId', { chatId, count: shownCount, onlyLocalMsg });
  const messages = (data.msgList ?? []).sort((a, b) => a.sendTime - b.sendTime);
  const [likers, me] = await Promise.all([likersOf(chatId), ownName()]);

  const list = byId('messages');
  const fromBottom = list.scrollHeight - list.scrollTop;
  renderList(list, { messages, likers: [...likers], me }, () => messages.map((message) => rowOf(message, likers.get(message.msgId) ?? [], me)));
  list.scrollTop = list.scrollHeight - fromBottom;
  list.onscroll = () => {
    if (list.scrollTop > 0 || messages.length < shownCount) return;
    shownCount += PAGE_SIZE;
    mayFetch = true;
    refreshMessages();
  };

  for (const { fromUserId, needFeedBack, hasAcked, msgId } of messages) {
    if (fromUserId !== ownUid && needFeedBack && !hasAcked && isInView()) call('chat', 'sendAck', { chatId, msgId });
  }
});

export async function openChat(chat) {
  const composer = byId('composer');
  if (currentChat) call('chat', 'saveChatDraft', { chatId: currentChat.chatId, draftContentText: composer.value });
  currentChat = chat;
  keepPlace('chat', chat.chatId);
  shownCount = PAGE_SIZE;
  mayFetch = true;
  composer.value = chat.draft ?? '';
  byId('chat-name').textContent = chat.chatName;
  byId('show-members').hidden = !chat.chatId.startsWith('g');
  byId('members').hidden = true;
  byId('clear-chat').textContent = CLEAR;
  byId('conversation').hidden = false;
  renderList(byId('messages'), null, () => []);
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

// Clearing asks for a second click, in case the first was a slip.
byId('clear-chat').onclick = async () => {
  const button = byId('clear-chat');
  const confirmed = button.textContent === CONFIRM_CLEAR;
  button.textContent = confirmed ? CLEAR : CONFIRM_CLEAR;
  if (!confirmed) return;
  await perform('chat', 'clearChatMessages', { chatId: currentChat.chatId });
  changed();
};
