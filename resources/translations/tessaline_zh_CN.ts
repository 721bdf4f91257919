<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Most texts are written in Chinese in the sources. These are the ones that are not. -->
<TS version="2.1" language="zh_CN">
<context>
    <name>KVNWebPreviewView</name>
    <message><source>preview</source><translation>预览</translation></message>
</context>
<context>
    <name>PictureView</name>
    <message><source>Save File</source><translation>保存文件</translation></message>
    <message><source>copy</source><translation>复制</translation></message>
</context>
<context>
    <name>QObject</name>
    <message><source>All Files (*.*)</source><translation>所有文件 (*.*)</translation></message>
    <message><source>Browse Folder</source><translation>浏览文件夹</translation></message>
    <message><source>Open File</source><translation>打开文件</translation></message>
    <message><source>Save File</source><translation>保存文件</translation></message>
</context>
</TS>
