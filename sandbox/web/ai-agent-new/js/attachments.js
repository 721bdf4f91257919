// Sending pictures, screenshots and files. The content is uploaded first, and the message then points to it.

import { call, listen } from './bridge.js';
import { ContentType, currentChat, send } from './conversation.js';
import { byId } from './dom.js';

const FINISHED = 1;

// The chat of each file that is on its way up, by the sequence number that its message will have.
const uploads = new Map();

async function sendPicture({ path, name }) {
  const { chatId } = currentChat;
  const { success, fileInfo } = await call('system', 'uploadImageFile', { path });
  if (!success) throw new Error('图片上传失败');
  const extdata = JSON.stringify({ ...fileInfo, fileName: name, pictureUrl: fileInfo.fileUrl });
  await send({ type: ContentType.picture, message: fileInfo.fileUrl, extdata }, chatId);
}

async function sendFile(fileInfo) {
  const { chatId } = currentChat;
  const { seqId } = await call('chat', 'getSeqId');
  uploads.set(seqId, chatId);
  const { success, errInfo } = await call('filetrans', 'addFileToChat', { chatId, seqId, fileInfo, customData: seqId });
  if (!success) throw new Error(errInfo ?? '文件发送失败');
}

listen('file.transfer.progressupdated', ({ finishBytes, totalBytes }) =>
  Object.assign(byId('transfer'), { hidden: false, max: Number(totalBytes) || 1, value: Number(finishBytes) }));

listen('file.transfer.taskfinished', async (task) => {
  const { customData: seqId, fileName, fileCode, fileId, fileMD5, totalBytes } = task;
  const chatId = uploads.get(seqId);
  uploads.delete(seqId);
  byId('transfer').hidden = true;
  if (task.taskStatus !== FINISHED) throw new Error(task.errorInfo);
  const extdata = JSON.stringify({ fileName, fileCode, fileId, fileMD5, fileSize: totalBytes });
  if (chatId) await send({ seqId, type: ContentType.file, message: fileName, extdata }, chatId);
});

const sendEach = (sendOne) => ({ fileInfo }) => Promise.all((fileInfo ?? []).map(sendOne));

// A hot key's screenshot. Told that the page has no use for it, the client says that it is on the clipboard.
listen('system.screen.data', (screenshot) => {
  if (screenshot.result) call('system', 'insertScreenDataRet', { ret: Boolean(currentChat) });
  if (currentChat) sendEach(sendPicture)(screenshot);
});

byId('send-picture').onclick = () => call('system', 'openSelectFile', { onlyImage: true }).then(sendEach(sendPicture));
byId('send-file').onclick = () => call('system', 'openSelectFile', { multiFile: true }).then(sendEach(sendFile));
byId('send-screenshot').onclick = () => call('system', 'screenshot').then(sendEach(sendPicture));
